// The extension row between the compartment bars and the status lines: with
// -x the gas and, in reverse video while the gas's oxygen partial pressure
// exceeds its limit, a warning with the value; with -g the gradient factors.
// The sample's view says what the row holds: the gas breathed when it shows
// one, and in the warning's field the one warning the sample has (the
// classic kernel's is the oxygen partial pressure beyond the limit, the
// planner kernel's any warning of a divers' planner). Without any of these
// the row stays empty.
#pragma once

#include "display/screen_map.h"
#include "model/deco_settings.h"
#include "model/sample_view.h"

// The travel conventions, when the view shows them and -r does not: the
// rates and the stop step from PACE_COLUMN to the last of 80 columns.
constexpr int CONVENTIONS_FIELD_WIDTH = 80 - PACE_COLUMN;

// Characters of each field, from its column to the next field's.
constexpr int CYLINDER_FIELD_WIDTH = GAS_COLUMN - 1 - CYLINDER_COLUMN;
constexpr int GAS_FIELD_WIDTH = GRADIENT_COLUMN - GAS_COLUMN;
constexpr int GRADIENT_FIELD_WIDTH = PPO2_WARNING_COLUMN - GRADIENT_COLUMN;
constexpr int PPO2_WARNING_FIELD_WIDTH = SETTINGS_LAST_COLUMN + 1 - PPO2_WARNING_COLUMN;

// The texts of the three fields, each at most its field's width; empty where
// nothing is shown.
struct SettingsRowTexts {
    char gas[GAS_FIELD_WIDTH + 1];                    // "EAN32", "Air"
    char gradient[GRADIENT_FIELD_WIDTH + 1];          // "GF 30/85"
    char ppo2_warning[PPO2_WARNING_FIELD_WIDTH + 1];  // "ppO2 1.52"
    char conventions[CONVENTIONS_FIELD_WIDTH + 1];    // "10/20 m/min, 3 m stops"
    char cylinder[CYLINDER_FIELD_WIDTH + 1];          // "cyl1 187 bar"
    // What is left in the cylinder is below its minimum gas: the field
    // shows in reverse video.
    bool below_min_gas = false;
};

// The text of a sample's warning in the field of the oxygen warning:
// "ppO2 1.98" (beyond the gas's limit, or hypoxic), "6.3 g/l" (gas
// density), "END 41 m" (END in unit_name), "ICD switch" (a switch that
// risks isobaric counter-diffusion), "CNS 85%", "OTU 312"; empty for none.
char* planner_warning_text(char (&text)[PPO2_WARNING_FIELD_WIDTH + 1], const SampleWarning& warning,
                           const char* unit_name);

// Whether the row is drawn at all: with -x or -g, and whenever the view shows
// the gas breathed.
bool settings_row_shown(const DecoSettings& deco, const SampleView& view);

// The texts for the settings and the sample's oxygen partial pressure.
void build_settings_row_texts(const DecoSettings& deco, const SampleView& view, SettingsRowTexts& texts,
                              const char* unit_name = "");

// The text of the cylinder breathed: its number as given, and the pressure
// left in whole bar, rounded down ("cyl1 187 bar"); empty when the gas
// breathed has no cylinder. below_min_gas: what is left is below the
// view's minimum gas (or the cylinder is emptied).
void cylinder_field_text(char (&text)[CYLINDER_FIELD_WIDTH + 1], const SampleView& view, bool& below_min_gas);

// Draws the row when settings_row_shown; each field is rewritten whole.
// With the view's conventions and without the pace (pace_shown false) the
// rates and the stop step follow, in unit_name.
void draw_settings_row(const DecoSettings& deco, int compartment_count, const SampleView& view,
                       const char* unit_name = "", bool pace_shown = false);
