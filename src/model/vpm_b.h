// The bubble model of a VPM-B plan: the Varying Permeability Model of Yount
// and Hoffman (Yount D. E., Hoffman D. C., "On the use of a bubble formation
// model to calculate diving tables", Aviation, Space, and Environmental
// Medicine 57, 1986, 149-156) with Erik C. Baker's Boyle's-law compensation
// (Baker's VPM-B program and its documentation, "VPMB.FOR", 2002).
//
// Each compartment keeps two populations of gas nuclei, one for nitrogen and
// one for helium. A descent crushes them (the largest crushing pressure of
// the dive is kept); over the dive they regenerate towards their critical
// radius; the regenerated radius gives the initial allowable
// supersaturation gradient, 2 gamma (gamma_c - gamma) / (r gamma_c). The
// critical-volume algorithm relaxes that gradient for the time the
// compartment spends supersaturated (its phase volume time), and Boyle's law
// shrinks it again as the bubbles grow on the way up from the first stop.
//
// Pressures are in fsw absolute on the plan's own scale (33 fsw = 1 atm =
// 101,325 Pa), radii in metres, times in minutes.
#pragma once

#include "model/compartments.h"
#include "model/pressure_scale.h"
#include "model/tissue_ramps.h"
#include "model/vpm_b_settings.h"

// Baker's parameters. The critical radii of the nuclei, micrometres; the
// surface tension gamma and the skin compression gamma_c of a nucleus, N/m;
// the critical volume parameter lambda, fsw x min; the gradient at which a
// nucleus's skin becomes impermeable, atm; the regeneration time constant,
// min; the pressure of the other gases of the tissues (oxygen, carbon
// dioxide), mmHg.
constexpr double VPM_CRITICAL_RADIUS_N2_UM = 0.55;
constexpr double VPM_CRITICAL_RADIUS_HE_UM = 0.45;
constexpr double VPM_SURFACE_TENSION_N_PER_M = 0.0179;
constexpr double VPM_SKIN_COMPRESSION_N_PER_M = 0.257;
constexpr double VPM_CRITICAL_VOLUME_FSW_MIN = 6500.0;
constexpr double VPM_ONSET_OF_IMPERMEABILITY_ATM = 8.2;
constexpr double VPM_REGENERATION_TIME_MIN = 20160.0;
constexpr double VPM_OTHER_GASES_MMHG = 102.0;
// The water vapour in the lungs of Baker's program (37 degrees C, Rq 0.8),
// bar: what --vpm-b breathes unless --water-vapour is given.
constexpr double VPM_WATER_VAPOUR_BAR = 0.0493;

// Conservatism: each level a factor on both critical radii (a larger
// nucleus tolerates a smaller gradient). The factors are Subsurface's
// (core/deco.c, vpmb_conservatism_lvls), which follow V-Planner's +1 to +4.
constexpr double VPM_CONSERVATISM_FACTOR[MAX_VPM_CONSERVATISM + 1] = {1.0, 1.05, 1.12, 1.22, 1.35};

// Pascals in one fsw on the plan's scale, and the other gases in fsw.
constexpr double PASCALS_PER_ATM = 101325.0;
double pascals_of_fsw(double fsw);
double fsw_of_pascals(double pascals);
double other_gases_fsw();

// The nuclei of each compartment: their critical radii (Baker's repetitive
// procedure enlarges them after a dive that outgrew them), the largest
// crushing pressure of the dive, where their skin became impermeable, and the
// largest supersaturation gradient met at a stop.
struct BubbleNuclei {
    int count = 0;
    double critical_radius_n2_m[MAX_COMPARTMENTS] = {};
    double critical_radius_he_m[MAX_COMPARTMENTS] = {};
    double max_crushing_n2_fsw[MAX_COMPARTMENTS] = {};
    double max_crushing_he_fsw[MAX_COMPARTMENTS] = {};
    double onset_ambient_fsw[MAX_COMPARTMENTS] = {};
    double onset_tension_fsw[MAX_COMPARTMENTS] = {};
    double max_actual_gradient_fsw[MAX_COMPARTMENTS] = {};
};

// Allowable supersaturation gradients of each compartment, fsw.
struct BubbleGradients {
    int count = 0;
    double n2_fsw[MAX_COMPARTMENTS] = {};
    double he_fsw[MAX_COMPARTMENTS] = {};
};

// What the critical-volume algorithm starts from: the initial allowable
// gradients of the regenerated nuclei and their crushing pressures adjusted
// for the regeneration.
struct BubbleStart {
    BubbleGradients initial;
    double crushing_n2_fsw[MAX_COMPARTMENTS] = {};
    double crushing_he_fsw[MAX_COMPARTMENTS] = {};
};

// The gas tension of compartment i (nitrogen, helium and the other gases),
// fsw, minutes into a travel from from_depth at depth_rate depth units a
// minute (negative up) on scale, from the pressures of before.
double gas_tension_after(const CompartmentTable& table, const PlannerScale& scale, const PlannerTissues& before,
                         int i, double from_depth, double depth_rate, double minutes);

// Fresh nuclei of count compartments at the critical radii of conservatism,
// never crushed.
void start_nuclei(const VpmBSettings& settings, int count, BubbleNuclei& nuclei);

// The initial allowable gradient of a nucleus of radius_m, Pa:
// 2 gamma (gamma_c - gamma) / (r gamma_c).
double initial_gradient_pascals(double radius_m);

// A stretch the tissues have gone through: minutes from from_depth to
// to_depth (depth units) on the table's half-times and the gas of scale, the
// tissues going from before to after.
struct TravelledStretch {
    const CompartmentTable& table;
    const PlannerScale& scale;
    const PlannerTissues& before;
    const PlannerTissues& after;
    double from_depth;
    double to_depth;
    double minutes;
};

// Crushes the nuclei through a descent, the stretch: each compartment's
// crushing pressure at the end (ambient - gas tension while the skin is
// permeable, the impermeable nucleus's own figure beyond the onset
// gradient), its largest one kept.
void crush_nuclei(const TravelledStretch& stretch, BubbleNuclei& nuclei);

// The regenerated nuclei after dive_time_min minutes of dive, as the
// critical-volume algorithm starts from them.
void regenerate_nuclei(const BubbleNuclei& nuclei, double dive_time_min, BubbleStart& start);

// The gradients the critical-volume algorithm allows for a decompression
// phase of deco_phase_min minutes and each compartment's surface phase
// volume time surface_phase_min[i].
void critical_volume_gradients(const BubbleStart& start, double deco_phase_min, const double* surface_phase_min,
                               BubbleGradients& allowed);

// The surface phase volume time of each compartment of tissues arriving at
// the surface, whose air there holds surface_n2_fsw of nitrogen (Baker).
void surface_phase_times(const CompartmentTable& table, const PlannerScale& scale, const PlannerTissues& tissues,
                         double surface_n2_fsw, double* surface_phase_min);

// The gradients allowed at a stop: allowed at the first stop, compensated by
// Boyle's law for the growth of the bubbles from the ambient pressure of the
// first stop to that of the stop the ascent clears to.
void boyle_compensated_gradients(const BubbleGradients& allowed, double first_stop_ambient_fsw,
                                 double next_stop_ambient_fsw, BubbleGradients& compensated);

// The ambient pressure compartment i of tissues tolerates with gradients:
// its gas tension (nitrogen, helium and the other gases) less its gradient
// weighted by its two gases; 0 at the least.
double bubble_tolerated_fsw(const PlannerTissues& tissues, const BubbleGradients& gradients, int i);

// The deepest ambient pressure some compartment tolerates, fsw absolute.
double bubble_ceiling_fsw(const PlannerTissues& tissues, const BubbleGradients& gradients);

// Keeps in nuclei the largest supersaturation gradient of each compartment
// of tissues at ambient_fsw (Baker's repetitive procedure reads it).
void note_actual_gradients(const PlannerTissues& tissues, double ambient_fsw, BubbleNuclei& nuclei);

// Baker's repetitive procedure after a dive and interval_min minutes at the
// surface: a nucleus that met a larger gradient than its initial one grows
// back towards its critical radius, larger, over the interval; the crushing
// pressures and gradients of the dive are forgotten.
void repeat_nuclei(const VpmBSettings& settings, double dive_time_min, double interval_min, BubbleNuclei& nuclei);

// The gas tension each compartment of tissues may hold at ambient_fsw with
// the initial allowable gradients of its nuclei regenerated over
// dive_time_min: ambient + gradient (weighted by its two gases) - the other
// gases, fsw absolute, into allowance_fsw.
void bubble_allowances(const BubbleNuclei& nuclei, double dive_time_min, const PlannerTissues& tissues,
                       double ambient_fsw, float* allowance_fsw);

// The nuclei of a dive followed stretch by stretch (the screen and --batch):
// the nuclei, the minutes since the dive left the surface, and the minutes
// at the surface since it came back (0 before the first dive).
struct BubbleDive {
    BubbleNuclei nuclei;
    double dive_clock_min = 0.0;
    double surface_interval_min = 0.0;
};

// Fresh nuclei of count compartments, before any dive.
void start_bubble_dive(const VpmBSettings& settings, int count, BubbleDive& dive);

// minutes at the surface: after a dive, they count as its interval.
void bubble_dive_at_surface(BubbleDive& dive, double minutes);

// A stretch below the surface: a later dive's first one ends the interval
// (Baker's repetitive procedure), a descent crushes the nuclei, and the
// supersaturation gradient where it ends is kept when it is the largest yet
// (as a plan keeps the one on arriving at each stop). Nothing when the
// settings are not the bubble model's.
void bubble_dive_through(const VpmBSettings& settings, const TravelledStretch& stretch, BubbleDive& dive);
