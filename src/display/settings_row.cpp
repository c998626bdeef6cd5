#include "display/settings_row.h"

#include <cstdio>
#include <cstring>

#include "display/terminal.h"
#include "model/gas_plan.h"

namespace {

// Every field, and its blanks, fits the buffer.
static_assert(GAS_FIELD_WIDTH < LINE_BUFFER_SIZE && GRADIENT_FIELD_WIDTH < LINE_BUFFER_SIZE
                  && PPO2_WARNING_FIELD_WIDTH < LINE_BUFFER_SIZE && CYLINDER_FIELD_WIDTH < LINE_BUFFER_SIZE
                  && CONVENTIONS_FIELD_WIDTH < LINE_BUFFER_SIZE,
              "a field fits LINE_BUFFER_SIZE");

// Writes text at column in style, followed by blanks to width characters in
// normal video: the text cut to width characters, then width less its length
// in blanks ("%.*s" and "%*s", built by hand: a field's worth of bytes in
// place of two printf calls a field, every sample).
void put_field(int row, int column, int width, const char* text, TextStyle style)
{
    char field[LINE_BUFFER_SIZE];
    int length = 0;
    while (length < width && text[length] != '\0') {
        field[length] = text[length];
        ++length;
    }
    field[length] = '\0';
    put_styled_text(row, column, field, style);
    const int blanks = width - length;
    std::memset(field, ' ', static_cast<std::size_t>(blanks));
    field[blanks] = '\0';
    put_text(row, column + length, field);
}

// The conventions' text and the gas's name as last formatted, with what each
// was formatted from: printf of "%g"s both, of rates, a stop step, a unit
// and a gas that stay the same sample after sample. Each is formatted again
// when what it is made from changes (a value to the bit: -0.0 is not 0.0).
struct ConventionsMemo {
    bool known = false;
    double ascent_rate = 0.0;
    double descent_rate = 0.0;
    double stop_step = 0.0;
    char unit_name[LINE_BUFFER_SIZE] = "";
    char text[CONVENTIONS_FIELD_WIDTH + 1] = "";
};
struct GasNameMemo {
    bool known = false;
    BreathingGas gas;
    char text[GAS_FIELD_WIDTH + 1] = "";
};
ConventionsMemo last_conventions;
GasNameMemo last_gas_name;

bool same_bits(double one, double other)
{
    return std::memcmp(&one, &other, sizeof one) == 0;
}

bool fits_memo(const char* unit_name)
{
    return std::strlen(unit_name) < sizeof last_conventions.unit_name;
}

bool memo_holds(const ConventionsMemo& memo, const SampleView& view, const char* unit_name)
{
    return memo.known && same_bits(memo.ascent_rate, view.ascent_rate)
           && same_bits(memo.descent_rate, view.descent_rate) && same_bits(memo.stop_step, view.stop_step)
           && std::strcmp(memo.unit_name, unit_name) == 0;
}

// The rates and the stop step, cut to their field.
void format_conventions(char (&text)[CONVENTIONS_FIELD_WIDTH + 1], const SampleView& view, const char* unit_name)
{
    char conventions[LINE_BUFFER_SIZE];
    if (view.ascent_rate > 0.0 || view.descent_rate > 0.0)
        std::snprintf(conventions, sizeof conventions, "%g/%g %s/min, %g %s stops", view.ascent_rate,
                      view.descent_rate, unit_name, view.stop_step, unit_name);
    else
        std::snprintf(conventions, sizeof conventions, "%g %s stops", view.stop_step, unit_name);
    std::snprintf(text, sizeof text, "%.*s", CONVENTIONS_FIELD_WIDTH, conventions);
}

void conventions_text(char (&text)[CONVENTIONS_FIELD_WIDTH + 1], const SampleView& view, const char* unit_name)
{
    ConventionsMemo& memo = last_conventions;
    if (!memo_holds(memo, view, unit_name)) {
        format_conventions(memo.text, view, unit_name);
        memo.known = fits_memo(unit_name);
        memo.ascent_rate = view.ascent_rate;
        memo.descent_rate = view.descent_rate;
        memo.stop_step = view.stop_step;
        if (memo.known)
            std::memcpy(memo.unit_name, unit_name, std::strlen(unit_name) + 1);
    }
    std::memcpy(text, memo.text, sizeof text);
}

// The gas's name, cut to its field.
void gas_field_text(char (&text)[GAS_FIELD_WIDTH + 1], const BreathingGas& gas)
{
    GasNameMemo& memo = last_gas_name;
    if (!memo.known || !same_bits(memo.gas.oxygen_percent, gas.oxygen_percent)
        || !same_bits(memo.gas.helium_percent, gas.helium_percent)
        || !same_bits(memo.gas.ppo2_limit_atm, gas.ppo2_limit_atm)) {
        char name[GAS_NAME_SIZE];
        std::snprintf(memo.text, sizeof memo.text, "%s", gas_name(name, gas));
        memo.gas = gas;
        memo.known = true;
    }
    std::memcpy(text, memo.text, sizeof text);
}

}  // namespace

char* planner_warning_text(char (&text)[PPO2_WARNING_FIELD_WIDTH + 1], const SampleWarning& warning,
                           const char* unit_name)
{
    const double value = warning.value;
    switch (warning.kind) {
    case SampleWarningKind::none:
        text[0] = '\0';
        break;
    case SampleWarningKind::ppo2:
        std::snprintf(text, sizeof text, "ppO2 %.2f", value);
        break;
    case SampleWarningKind::density:
        std::snprintf(text, sizeof text, "%.1f g/l", value);
        break;
    case SampleWarningKind::narcotic_depth:
        std::snprintf(text, sizeof text, "END %.0f %s", value, unit_name);
        break;
    case SampleWarningKind::counter_diffusion:
        std::snprintf(text, sizeof text, "ICD switch");
        break;
    case SampleWarningKind::cns:
        std::snprintf(text, sizeof text, "CNS %.0f%%", value);
        break;
    case SampleWarningKind::otu:
        std::snprintf(text, sizeof text, "OTU %.0f", value);
        break;
    }
    return text;
}

void cylinder_field_text(char (&text)[CYLINDER_FIELD_WIDTH + 1], const SampleView& view, bool& below_min_gas)
{
    text[0] = '\0';
    below_min_gas = false;
    if (!view.cylinder_shown)
        return;
    constexpr double WHOLE_BAR = 1.0;
    std::snprintf(text, sizeof text, "cyl%d %.0f bar", view.cylinder_number,
                  rounded_down(view.cylinder_left_bar, WHOLE_BAR));
    below_min_gas = !(view.cylinder_left_bar > 0.0) || view.cylinder_left_bar < view.cylinder_min_gas_bar;
}

bool settings_row_shown(const DecoSettings& deco, const SampleView& view)
{
    return deco.gas_set || deco.gradient_set || view.gas_shown;
}

void build_settings_row_texts(const DecoSettings& deco, const SampleView& view, SettingsRowTexts& texts,
                              const char* unit_name)
{
    texts.gas[0] = texts.gradient[0] = texts.ppo2_warning[0] = texts.conventions[0] = '\0';
    cylinder_field_text(texts.cylinder, view, texts.below_min_gas);
    if (view.conventions_shown)
        conventions_text(texts.conventions, view, unit_name);
    if (view.gas_shown) {
        gas_field_text(texts.gas, view.shown_gas);
        planner_warning_text(texts.ppo2_warning, view.warning, unit_name);
    }
    if (deco.gradient_set) {
        char factors[GRADIENT_TEXT_SIZE];
        std::snprintf(texts.gradient, sizeof texts.gradient, "GF %s", gradient_text(factors, deco.gradient));
    }
}

void draw_settings_row(const DecoSettings& deco, int compartment_count, const SampleView& view,
                       const char* unit_name, bool pace_shown)
{
    if (!settings_row_shown(deco, view))
        return;
    SettingsRowTexts texts;
    build_settings_row_texts(deco, view, texts, unit_name);
    const int row = extension_row(compartment_count);
    put_field(row, GAS_COLUMN, GAS_FIELD_WIDTH, texts.gas, TextStyle::normal);
    put_field(row, GRADIENT_COLUMN, GRADIENT_FIELD_WIDTH, texts.gradient, TextStyle::normal);
    put_field(row, PPO2_WARNING_COLUMN, PPO2_WARNING_FIELD_WIDTH, texts.ppo2_warning, TextStyle::reverse);
    if (view.gauges_shown)
        put_field(row, CYLINDER_COLUMN, CYLINDER_FIELD_WIDTH, texts.cylinder,
                  texts.below_min_gas ? TextStyle::reverse : TextStyle::normal);
    if (view.conventions_shown && !pace_shown)
        put_field(row, PACE_COLUMN, CONVENTIONS_FIELD_WIDTH, texts.conventions, TextStyle::normal);
}
