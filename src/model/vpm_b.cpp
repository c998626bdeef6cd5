/*
 * Follows bubble nuclei through a dive and works out the supersaturation gradients and ceilings
 * they allow. Descents crush the nuclei, and the largest crushing pressure of each compartment is
 * kept. Regeneration over the dive time then turns it into initial gradients, which the
 * critical-volume step can enlarge and the Boyle step shrinks for the next stop. BubbleDive
 * carries the nuclei, the dive clock and the surface interval from stretch to stretch, so
 * stretches must be passed in the order they are dived. Tissue pressures and gradients are held in
 * fsw, while the bubble formulas work in pascals and metres.
 */
#include "model/vpm_b.h"

#include <algorithm>
#include <cmath>

#include "model/tissue_tolerance.h"

namespace {

constexpr double METRES_PER_MICROMETRE = 1e-6;
// The root finders stop when their bracket is this narrow: a radius to
// 1e-15 m, an onset of impermeability to 1e-3 min (Baker's).
constexpr double RADIUS_TOLERANCE_M = 1e-15;
constexpr double ONSET_TOLERANCE_MIN = 1e-3;
// Bounds both root finders, so they end even if a tolerance is never met, as with a bracket that
// is not a number.
constexpr int MAX_ROOT_STEPS = 200;
constexpr double MMHG_PER_ATM = 760.0;

double gamma() { return VPM_SURFACE_TENSION_N_PER_M; }
double gamma_c() { return VPM_SKIN_COMPRESSION_N_PER_M; }

// The root of A r^3 - B r^2 - C in [low, high], by Newton's steps kept
// inside the bracket (a bisection where a step would leave it).
double radius_root(double a, double b, double c, double low, double high)
{
    auto f = [&](double r) { return r * r * (a * r - b) - c; };
    // From here low is the end where f is negative or zero, which may be the larger radius. That
    // is why the bracket test below takes the min and max of the two.
    if (f(low) > 0.0)
        std::swap(low, high);
    double r = 0.5 * (low + high);
    for (int step = 0; step < MAX_ROOT_STEPS; ++step) {
        const double value = f(r);
        if (value == 0.0)
            return r;
        if (value < 0.0)
            low = r;
        else
            high = r;
        const double slope = r * (3.0 * a * r - 2.0 * b);
        // A flat slope would divide by zero, so the midpoint is taken instead. The test that
        // follows is written as a negation, so a step that is not a number also falls back to
        // bisection.
        double next = slope != 0.0 ? r - value / slope : 0.5 * (low + high);
        if (!(next > std::min(low, high) && next < std::max(low, high)))
            next = 0.5 * (low + high);
        if (std::fabs(next - r) < RADIUS_TOLERANCE_M)
            return next;
        r = next;
    }
    return r;
}

// Where on a descent, the stretch at depth_rate depth units a minute, the
// gradient ambient - tension of compartment i reaches the onset of
// impermeability: the ambient pressure and the gas tension there, by
// bisection on the time.
void find_onset(const TravelledStretch& stretch, int i, double depth_rate, BubbleNuclei& nuclei)
{
    const CompartmentTable& table = stretch.table;
    const PlannerScale& scale = stretch.scale;
    const PlannerTissues& before = stretch.before;
    const double from_depth = stretch.from_depth;
    const double onset_fsw = VPM_ONSET_OF_IMPERMEABILITY_ATM * FSW_PER_ATM;
    double low = 0.0;
    double high = stretch.minutes;
    double ambient = ambient_pressure_fsw(scale, from_depth);
    double tension = gas_tension_after(table, scale, before, i, from_depth, depth_rate, 0.0);
    // low stays on the side where the gradient has not passed the onset, so the caller must make
    // sure that it starts at or below the onset and ends above it. A bracket of 10 minutes takes
    // 14 halvings to come within 0.001.
    for (int step = 0; step < MAX_ROOT_STEPS && high - low > ONSET_TOLERANCE_MIN; ++step) {
        const double middle = 0.5 * (low + high);
        ambient = ambient_pressure_fsw(scale, from_depth + depth_rate * middle);
        tension = gas_tension_after(table, scale, before, i, from_depth, depth_rate, middle);
        if (ambient - tension - onset_fsw <= 0.0)
            low = middle;
        else
            high = middle;
    }
    // These belong to the last midpoint tried, which is one end of the final bracket and so within
    // the tolerance of the onset. A stretch no longer than the tolerance is not bisected and keeps
    // the pressures of its start.
    nuclei.onset_ambient_fsw[i] = ambient;
    nuclei.onset_tension_fsw[i] = tension;
}

// The crushing pressure, fsw, of an impermeable nucleus of critical radius
// radius_m at ending_ambient_fsw, its skin having closed at the onset
// pressures of compartment i.
double impermeable_crushing_fsw(const BubbleNuclei& nuclei, int i, double radius_m, double ending_ambient_fsw)
{
    const double onset_gradient_pa = VPM_ONSET_OF_IMPERMEABILITY_ATM * PASCALS_PER_ATM;
    const double skin = 2.0 * (gamma_c() - gamma());
    // Up to the onset the skin lets gas through, so the radius follows from the gradient alone: 1
    // / r grows by gradient / skin. From there on the gas inside is trapped and is compressed by
    // Boyle's law, which makes the ending radius the root of a cubic.
    const double onset_radius = 1.0 / (onset_gradient_pa / skin + 1.0 / radius_m);
    const double ending_pa = pascals_of_fsw(ending_ambient_fsw);
    const double onset_ambient_pa = pascals_of_fsw(nuclei.onset_ambient_fsw[i]);
    const double onset_tension_pa = pascals_of_fsw(nuclei.onset_tension_fsw[i]);
    const double a = ending_pa - onset_ambient_pa + onset_tension_pa + skin / onset_radius;
    const double c = onset_tension_pa * onset_radius * onset_radius * onset_radius;
    // The two ends bracket the root. At skin / a the first two terms cancel and leave -c; at
    // onset_radius the cubic comes to (ending - onset ambient) x radius cubed, which is not
    // negative while the ending pressure is at least the onset one.
    const double ending_radius = radius_root(a, skin, c, skin / a, onset_radius);
    const double ratio = onset_radius / ending_radius;
    // The trapped gas pushes back with the onset tension times ratio cubed. With no compression
    // past the onset the ratio is 1 and the crushing pressure is the onset gradient itself.
    const double crushing_pa
        = onset_gradient_pa + ending_pa - onset_ambient_pa + onset_tension_pa * (1.0 - ratio * ratio * ratio);
    return fsw_of_pascals(crushing_pa);
}

// The crushed nucleus's radius, the regenerated one after dive_time_min, and
// the crushing pressure adjusted for the regeneration, for one gas.
void regenerate(double critical_radius_m, double crushing_fsw, double dive_time_min, double& regenerated_m,
                double& adjusted_crushing_fsw)
{
    // A negative crushing pressure counts as none: the crushed radius then equals the critical
    // one, and the early return below avoids a ratio of 0 / 0.
    const double crushing_pa = pascals_of_fsw(std::fmax(crushing_fsw, 0.0));
    const double crushed_m = 1.0 / (crushing_pa / (2.0 * (gamma_c() - gamma())) + 1.0 / critical_radius_m);
    regenerated_m
        = critical_radius_m + (crushed_m - critical_radius_m) * std::exp(-dive_time_min / VPM_REGENERATION_TIME_MIN);
    if (!(crushing_pa > 0.0)) {
        adjusted_crushing_fsw = 0.0;
        return;
    }
    // The ratio runs from 1 to 0 as the nucleus regrows. At a dive time of 0 the regenerated
    // radius is the crushed one and the pressure stays whole; after a very long dive it nears the
    // critical radius and the pressure nears 0.
    const double ratio
        = crushed_m * (critical_radius_m - regenerated_m) / (regenerated_m * (critical_radius_m - crushed_m));
    adjusted_crushing_fsw = fsw_of_pascals(crushing_pa * ratio);
}

// The gradient the critical-volume algorithm allows one gas of a compartment
// whose phase volume time is phase_min: the larger root of
// G^2 - B G + C, B = G0 + lambda gamma / (gamma_c t), C = gamma^2 lambda P_crush / (gamma_c^2 t).
double critical_volume_gradient(double initial_fsw, double crushing_fsw, double phase_min)
{
    const double lambda_pa_min = pascals_of_fsw(VPM_CRITICAL_VOLUME_FSW_MIN);
    const double initial_pa = pascals_of_fsw(initial_fsw);
    const double crushing_pa = pascals_of_fsw(crushing_fsw);
    // phase_min divides here and must be above 0, which critical_volume_gradients checks. As it
    // grows, b tends to the initial gradient and c to 0, so a long phase allows little more than
    // the initial gradient.
    const double b = initial_pa + lambda_pa_min * gamma() / (gamma_c() * phase_min);
    const double c = gamma() * gamma() * lambda_pa_min * crushing_pa / (gamma_c() * gamma_c() * phase_min);
    // The discriminant is held at 0 or more, so the square root stays a number. With no crushing
    // pressure c is 0 and the result is b itself.
    return fsw_of_pascals(0.5 * (b + std::sqrt(std::fmax(b * b - 4.0 * c, 0.0))));
}

// A gradient of allowed_fsw at the first stop's ambient pressure, shrunk for
// the bubble's growth to the next stop's: the radius r of the bubble at the
// first stop, 2 gamma / G, grows by Boyle's law to the root of
// P_next r'^3 + 2 gamma r'^2 - (P_first + 2 gamma / r) r^3; the gradient
// there is 2 gamma / r'.
double boyle_gradient(double allowed_fsw, double first_pa, double next_pa)
{
    // allowed_fsw must be above 0, since the radius is found by dividing by it.
    const double radius = 2.0 * gamma() / pascals_of_fsw(allowed_fsw);
    const double c = (first_pa + 2.0 * gamma() / radius) * radius * radius * radius;
    // The bubble's skin tension resists growth, so it grows less than a gas under ambient pressure
    // alone would. That free growth is therefore an upper bound for the root, and the old radius a
    // lower one when next_pa is below first_pa.
    const double high = radius * std::cbrt(first_pa / next_pa);
    const double grown = radius_root(next_pa, -2.0 * gamma(), c, radius, high);
    return fsw_of_pascals(2.0 * gamma() / grown);
}

// The mean of the two gases' values weighted by their pressures: 20 at 30 fsw of nitrogen and 40
// at 10 fsw of helium give (600 + 400) / 40 = 25. An empty compartment has no weights and takes
// the smaller value.
double weighted(double n2_value, double he_value, double n2_fsw, double he_fsw)
{
    const double loading = n2_fsw + he_fsw;
    if (!(loading > 0.0))
        return std::fmin(n2_value, he_value);
    return (n2_value * n2_fsw + he_value * he_fsw) / loading;
}

}  // namespace

// The total gas tension of compartment i, fsw, after minutes at depth_rate from from_depth, worked
// out from the pressures in before without changing them. find_onset can therefore ask for any
// moment of a stretch. Each gas takes its own fraction of the ambient rate and its own half-time;
// a depth_rate of 0 is a stay.
double gas_tension_after(const CompartmentTable& table, const PlannerScale& scale, const PlannerTissues& before, int i,
                     double from_depth, double depth_rate, double minutes)
{
    const double ambient_rate = depth_rate * scale.fsw_per_depth_unit;
    const double n2_half = table.half_time[i];
    double tension = pressure_after_ramp(before.n2_pressure_fsw[i], breathed_n2_pressure_fsw(scale, from_depth),
                                         ambient_rate * scale.breathed_n2_fraction, minutes, n2_half,
                                         closed_share(minutes, n2_half));
    if (scale.helium != nullptr) {
        const double he_half = scale.helium->he_half_time_min[i];
        tension += pressure_after_ramp(before.he_pressure_fsw[i], breathed_he_pressure_fsw(scale, from_depth),
                                       ambient_rate * scale.breathed_he_fraction, minutes, he_half,
                                       closed_share(minutes, he_half));
    }
    return tension + other_gases_fsw();
}

double pascals_of_fsw(double fsw)
{
    return fsw / FSW_PER_ATM * PASCALS_PER_ATM;
}

double fsw_of_pascals(double pascals)
{
    return pascals / PASCALS_PER_ATM * FSW_PER_ATM;
}

// The constant share of gases other than nitrogen and helium. Tissues do not store it, so each
// comparison of a tension with ambient pressure here has to add it.
double other_gases_fsw()
{
    return VPM_OTHER_GASES_MMHG / MMHG_PER_ATM * FSW_PER_ATM;
}

// Resets the nuclei entirely, dropping the crushing pressures, onsets and largest gradients of
// earlier dives, then sets the critical radii of the first count compartments. The conservatism
// level is clamped because it indexes the factor table.
void start_nuclei(const VpmBSettings& settings, int count, BubbleNuclei& nuclei)
{
    nuclei = BubbleNuclei {};
    nuclei.count = count;
    const int level = std::clamp(settings.conservatism, 0, MAX_VPM_CONSERVATISM);
    const double factor = VPM_CONSERVATISM_FACTOR[level];
    for (int i = 0; i < count; ++i) {
        nuclei.critical_radius_n2_m[i] = VPM_CRITICAL_RADIUS_N2_UM * METRES_PER_MICROMETRE * factor;
        nuclei.critical_radius_he_m[i] = VPM_CRITICAL_RADIUS_HE_UM * METRES_PER_MICROMETRE * factor;
    }
}

// The supersaturation, in pascals, that a nucleus of radius_m withstands before it grows. It
// varies as 1 / radius, so halving the radius doubles the gradient; radius_m must not be 0.
double initial_gradient_pascals(double radius_m)
{
    return 2.0 * gamma() * (gamma_c() - gamma()) / (radius_m * gamma_c());
}

void crush_nuclei(const TravelledStretch& stretch, BubbleNuclei& nuclei)
{
    const PlannerScale& scale = stretch.scale;
    const PlannerTissues& before = stretch.before;
    const PlannerTissues& after = stretch.after;
    const double from_depth = stretch.from_depth;
    const double to_depth = stretch.to_depth;
    const double minutes = stretch.minutes;
    const double onset_fsw = VPM_ONSET_OF_IMPERMEABILITY_ATM * FSW_PER_ATM;
    const double start_ambient = ambient_pressure_fsw(scale, from_depth);
    const double end_ambient = ambient_pressure_fsw(scale, to_depth);
    const double depth_rate = minutes > 0.0 ? (to_depth - from_depth) / minutes : 0.0;
    for (int i = 0; i < nuclei.count && i < after.count; ++i) {
        const double start_tension = inert_pressure(before, i) + other_gases_fsw();
        const double end_tension = inert_pressure(after, i) + other_gases_fsw();
        const double start_gradient = start_ambient - start_tension;
        const double end_gradient = end_ambient - end_tension;
        // While the skin is permeable the crushing pressure is simply the gradient at the end of
        // the stretch, the same for both gases.
        double crushing_n2 = end_gradient;
        double crushing_he = end_gradient;
        if (end_gradient > onset_fsw) {
            // The onset is searched for when the gradient crosses it within this stretch. If it
            // was already past the onset at the start, the pressures stored by an earlier stretch
            // are used again, so nuclei must be the same object throughout the dive.
            if (start_gradient <= onset_fsw && minutes > 0.0)
                find_onset(stretch, i, depth_rate, nuclei);
            else if (start_gradient <= onset_fsw) {
                nuclei.onset_ambient_fsw[i] = start_ambient;
                nuclei.onset_tension_fsw[i] = start_tension;
            }
            crushing_n2 = impermeable_crushing_fsw(nuclei, i, nuclei.critical_radius_n2_m[i], end_ambient);
            crushing_he = impermeable_crushing_fsw(nuclei, i, nuclei.critical_radius_he_m[i], end_ambient);
        }
        // The deepest crush counts, so a later, weaker descent never lowers it.
        nuclei.max_crushing_n2_fsw[i] = std::fmax(nuclei.max_crushing_n2_fsw[i], crushing_n2);
        nuclei.max_crushing_he_fsw[i] = std::fmax(nuclei.max_crushing_he_fsw[i], crushing_he);
    }
}

// Fills start with the crushing pressures adjusted for regeneration and the initial gradients that
// follow from the regenerated radii. The nuclei are left as they are, so this can be asked again
// for another dive time.
void regenerate_nuclei(const BubbleNuclei& nuclei, double dive_time_min, BubbleStart& start)
{
    start.initial.count = nuclei.count;
    for (int i = 0; i < nuclei.count; ++i) {
        double radius_n2 = 0.0;
        double radius_he = 0.0;
        regenerate(nuclei.critical_radius_n2_m[i], nuclei.max_crushing_n2_fsw[i], dive_time_min, radius_n2,
                   start.crushing_n2_fsw[i]);
        regenerate(nuclei.critical_radius_he_m[i], nuclei.max_crushing_he_fsw[i], dive_time_min, radius_he,
                   start.crushing_he_fsw[i]);
        start.initial.n2_fsw[i] = fsw_of_pascals(initial_gradient_pascals(radius_n2));
        start.initial.he_fsw[i] = fsw_of_pascals(initial_gradient_pascals(radius_he));
    }
}

void critical_volume_gradients(const BubbleStart& start, double deco_phase_min, const double* surface_phase_min,
                               BubbleGradients& allowed)
{
    allowed.count = start.initial.count;
    for (int i = 0; i < allowed.count; ++i) {
        const double phase_min = deco_phase_min + surface_phase_min[i];
        // Without any phase time the formula would divide by zero, so the initial gradients stand
        // unchanged.
        if (!(phase_min > 0.0)) {
            allowed.n2_fsw[i] = start.initial.n2_fsw[i];
            allowed.he_fsw[i] = start.initial.he_fsw[i];
            continue;
        }
        allowed.n2_fsw[i] = critical_volume_gradient(start.initial.n2_fsw[i], start.crushing_n2_fsw[i], phase_min);
        allowed.he_fsw[i] = critical_volume_gradient(start.initial.he_fsw[i], start.crushing_he_fsw[i], phase_min);
    }
}

// For each compartment, the integral over time of its inert pressure above surface_n2_fsw, divided
// by the excess at the start. Nitrogen alone at a half-time of 10 minutes gives 10 / ln 2 = 14.4,
// whatever the excess. surface_phase_min must have room for tissues.count values.
void surface_phase_times(const CompartmentTable& table, const PlannerScale& scale, const PlannerTissues& tissues,
                         double surface_n2_fsw, double* surface_phase_min)
{
    constexpr double LN_2 = 0.69314718055994530942;
    for (int i = 0; i < tissues.count; ++i) {
        const double n2 = tissues.n2_pressure_fsw[i];
        const double he = tissues.he_pressure_fsw[i];
        const double k_n2 = LN_2 / table.half_time[i];
        // Without helium data both constants are equal, and the k_n2 != k_he test below then keeps
        // the division by their difference from being reached.
        const double k_he = scale.helium != nullptr ? LN_2 / scale.helium->he_half_time_min[i] : k_n2;
        const double excess = he + n2 - surface_n2_fsw;
        if (n2 > surface_n2_fsw) {
            surface_phase_min[i] = (he / k_he + (n2 - surface_n2_fsw) / k_n2) / excess;
        } else if (excess >= 0.0 && he > 0.0 && k_n2 != k_he) {
            // The moment when the falling helium just balances the nitrogen still missing. With 20
            // fsw of helium at a half-time of 5 and nitrogen 10 fsw short at 10, it is 10 minutes:
            // both have come down to 5. The integral stops there, as no excess is left.
            const double to_zero_min
                = 1.0 / (k_n2 - k_he) * std::log((surface_n2_fsw - n2) / he);
            const double integral = he / k_he * (1.0 - std::exp(-k_he * to_zero_min))
                                    + (n2 - surface_n2_fsw) / k_n2 * (1.0 - std::exp(-k_n2 * to_zero_min));
            surface_phase_min[i] = excess > 0.0 ? integral / excess : 0.0;
        } else {
            surface_phase_min[i] = 0.0;
        }
    }
}

void boyle_compensated_gradients(const BubbleGradients& allowed, double first_stop_ambient_fsw,
                                 double next_stop_ambient_fsw, BubbleGradients& compensated)
{
    compensated.count = allowed.count;
    const double first_pa = pascals_of_fsw(first_stop_ambient_fsw);
    const double next_pa = pascals_of_fsw(next_stop_ambient_fsw);
    for (int i = 0; i < allowed.count; ++i) {
        // Bubbles grow only when the pressure drops, so a next stop that is no shallower leaves
        // the gradients as allowed.
        if (!(first_pa > next_pa)) {
            compensated.n2_fsw[i] = allowed.n2_fsw[i];
            compensated.he_fsw[i] = allowed.he_fsw[i];
            continue;
        }
        compensated.n2_fsw[i] = boyle_gradient(allowed.n2_fsw[i], first_pa, next_pa);
        compensated.he_fsw[i] = boyle_gradient(allowed.he_fsw[i], first_pa, next_pa);
    }
}

// The lowest ambient pressure, fsw absolute, that compartment i may be brought to: its total
// tension less the gradient, never below 0. With 60 fsw of nitrogen, no helium and a gradient of
// 25, it is 35 plus the other gases' share.
double bubble_tolerated_fsw(const PlannerTissues& tissues, const BubbleGradients& gradients, int i)
{
    const double n2 = tissues.n2_pressure_fsw[i];
    const double he = tissues.he_pressure_fsw[i];
    const double gradient = weighted(gradients.n2_fsw[i], gradients.he_fsw[i], n2, he);
    return std::fmax(n2 + he + other_gases_fsw() - gradient, 0.0);
}

// The compartment needing the highest ambient pressure sets the ceiling. The result is an absolute
// pressure, not a depth, and is 0 when there are no compartments.
double bubble_ceiling_fsw(const PlannerTissues& tissues, const BubbleGradients& gradients)
{
    double deepest = 0.0;
    for (int i = 0; i < tissues.count && i < gradients.count; ++i)
        deepest = std::fmax(deepest, bubble_tolerated_fsw(tissues, gradients, i));
    return deepest;
}

// Keeps the largest excess of tension over ambient pressure seen so far. repeat_nuclei later
// compares it with the initial gradient to decide whether the critical radii grow.
void note_actual_gradients(const PlannerTissues& tissues, double ambient_fsw, BubbleNuclei& nuclei)
{
    for (int i = 0; i < nuclei.count && i < tissues.count; ++i) {
        const double gradient = inert_pressure(tissues, i) + other_gases_fsw() - ambient_fsw;
        nuclei.max_actual_gradient_fsw[i] = std::fmax(nuclei.max_actual_gradient_fsw[i], gradient);
    }
}

namespace {

// One gas's critical radius after the interval: back to the fresh radius when
// the dive's largest gradient stayed within the initial one, else the fresh
// radius enlarged by its gap to the radius that gradient implies, decaying
// over the interval.
double repeated_radius(double fresh_m, double initial_fsw, double max_actual_fsw, double crushing_fsw,
                       double interval_min)
{
    // Staying within the initial gradient also keeps the divisor below positive, because that
    // gradient was derived from the same crushing pressure.
    if (!(max_actual_fsw > initial_fsw))
        return fresh_m;
    const double implied_m = 2.0 * gamma() * (gamma_c() - gamma())
                             / (pascals_of_fsw(max_actual_fsw) * gamma_c() - gamma() * pascals_of_fsw(crushing_fsw));
    return fresh_m + (fresh_m - implied_m) * std::exp(-interval_min / VPM_REGENERATION_TIME_MIN);
}

}  // namespace

// Prepares the nuclei for a dive after interval_min at the surface. The ended dive's gradients are
// worked out first, while its crushing pressures are still there. Enlargement starts from the
// radii of settings, not from those the last dive used, so it does not pile up from dive to dive.
void repeat_nuclei(const VpmBSettings& settings, double dive_time_min, double interval_min, BubbleNuclei& nuclei)
{
    BubbleStart start;
    regenerate_nuclei(nuclei, dive_time_min, start);
    BubbleNuclei fresh;
    start_nuclei(settings, nuclei.count, fresh);
    for (int i = 0; i < nuclei.count; ++i) {
        const double gradient = nuclei.max_actual_gradient_fsw[i];
        fresh.critical_radius_n2_m[i]
            = repeated_radius(fresh.critical_radius_n2_m[i], start.initial.n2_fsw[i], gradient,
                              start.crushing_n2_fsw[i], interval_min);
        fresh.critical_radius_he_m[i]
            = repeated_radius(fresh.critical_radius_he_m[i], start.initial.he_fsw[i], gradient,
                              start.crushing_he_fsw[i], interval_min);
    }
    nuclei = fresh;
}

void bubble_allowances(const BubbleNuclei& nuclei, double dive_time_min, const PlannerTissues& tissues,
                       double ambient_fsw, float* allowance_fsw)
{
    BubbleStart start;
    regenerate_nuclei(nuclei, dive_time_min, start);
    for (int i = 0; i < tissues.count && i < nuclei.count; ++i) {
        const double gradient = weighted(start.initial.n2_fsw[i], start.initial.he_fsw[i], tissues.n2_pressure_fsw[i],
                                         tissues.he_pressure_fsw[i]);
        // The gradient test solved for inert pressure: tension including the other gases may
        // exceed ambient by the gradient, so nitrogen and helium together may reach ambient +
        // gradient - other gases.
        allowance_fsw[i] = static_cast<float>(ambient_fsw + gradient - other_gases_fsw());
    }
}

void start_bubble_dive(const VpmBSettings& settings, int count, BubbleDive& dive)
{
    start_nuclei(settings, count, dive.nuclei);
    dive.dive_clock_min = 0.0;
    dive.surface_interval_min = 0.0;
}

void bubble_dive_at_surface(BubbleDive& dive, double minutes)
{
    // Time before the first dive is ignored, as there are no crushed nuclei to recover yet.
    // Successive stays add up until the next stretch.
    if (dive.dive_clock_min > 0.0)
        dive.surface_interval_min += minutes;
}

void bubble_dive_through(const VpmBSettings& settings, const TravelledStretch& stretch, BubbleDive& dive)
{
    if (!settings.on)
        return;
    // The first stretch after an interval closes the previous dive. repeat_nuclei needs the old
    // clock and interval, so both are cleared only after it, and before this stretch's minutes are
    // counted.
    if (dive.surface_interval_min > 0.0) {
        repeat_nuclei(settings, dive.dive_clock_min, dive.surface_interval_min, dive.nuclei);
        dive.dive_clock_min = 0.0;
        dive.surface_interval_min = 0.0;
    }
    dive.dive_clock_min += stretch.minutes;
    if (stretch.to_depth > stretch.from_depth)
        crush_nuclei(stretch, dive.nuclei);
    // Noted at the end of each stretch, with the tissues as the stretch left them, so after must
    // already hold the pressures at to_depth.
    note_actual_gradients(stretch.after, ambient_pressure_fsw(stretch.scale, stretch.to_depth), dive.nuclei);
}
