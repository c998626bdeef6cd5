/*
 * Implements the classic and planner decompression models as two stateless kernel objects whose
 * methods work entirely on the DiveState passed in, so one constant instance of each serves the
 * whole program. A start function puts the chosen kernel in dive.kernel and later steps go through
 * that pointer. In a run, a leg or ascent step sets run.samples_left, each sample advances the
 * tissues, and evaluate then fills dive.view and leaves what the next ascent step reads. The
 * planner methods dereference dive.planner without a check, so start_planner_kernel must have run
 * before them.
 */
#include "engine/kernels.h"

#include <cmath>

#include "common/leg_length.h"
#include "engine/cylinder_use.h"
#include "engine/leg_sources.h"
#include "engine/sample_engine.h"
#include "engine/sample_records.h"
#include "model/ascent.h"
#include "model/ascent_gas.h"
#include "model/breathing_gas.h"
#include "model/plan_models.h"
#include "model/readouts.h"
#include "records/run_recording.h"
#include "model/sample_view.h"
#include "engine/planner_dive.h"
#include "records/profile_file.h"

namespace {

// Minutes a dive computer gives for "5 more minutes here".
constexpr double READOUT_EXTRA_MIN = 5.0;

// The readouts of the classic kernel: GF99 and the surface GF of the
// compartments, and the time to surface after READOUT_EXTRA_MIN more minutes
// of samples at the present inspired pressure, worked out on a copy.
void show_classic_readouts(DiveState& dive, ViewScope scope)
{
    const RunState& run = dive.run;
    SampleView& view = dive.view;
    // The evaluation at the current depth alone leaves the time to surface
    // now to the whole screen's: the readouts need it beside the later one.
    if (scope == ViewScope::current_depth) {
        // Reads view.limit, so the evaluation at the current depth must already have filled it.
        // Without decompression the time is 0 and no ascent is worked out.
        view.time_to_surface = view.limit.decompression() ? time_to_surface(dive.compartments, run.limits.max_ceiling,
                                                                             run.sample_period, run.deco,
                                                                             run.limits.gf_first_stop_ft)
                                                           : 0.0;
        view.shown_time_to_surface = view.time_to_surface;
    }
    view.readouts = classic_readouts(dive.compartments, run.depth_ft);
    // The extra minutes run on this copy; updating dive.compartments instead would load the
    // diver's real tissues at every evaluation.
    CompartmentTable later = dive.compartments;
    const int samples = leg_samples(READOUT_EXTRA_MIN, run.sample_period);
    for (int s = 0; s < samples; ++s)
        update_compartments(later, run.inspired_n2);
    // A copy too, because evaluate_limits works on the limits it is given and run.limits must keep
    // the present ceiling for the next ascent step. The condition below is evaluated before either
    // branch, so time_to_surface reads the ceiling and first stop as they stand after the five
    // minutes.
    LimitState limits = run.limits;
    view.shown_time_to_surface_plus5
        = evaluate_limits(later, run.inspired_n2, limits, run.deco.gradient) < 0
              ? time_to_surface(later, limits.max_ceiling, run.sample_period, run.deco, limits.gf_first_stop_ft)
              : 0.0;
}

// The same for the planner kernel: the tissues of a copy stay
// READOUT_EXTRA_MIN more minutes at the diver's depth on the gas breathed,
// then the ascent is planned from there.
void show_planner_readouts(DiveState& dive)
{
    PlannerDive& planner = *dive.planner;
    const CompartmentTable& table = dive.compartments;
    SampleView& view = dive.view;
    view.readouts = tissue_readouts(table, planner.scale, planner.tissues, planner.depth);
    PlannerTissues later = planner.tissues;
    // Travel from a depth to the same depth is a stay: the copied tissues take up five more
    // minutes of the gas breathed.
    travel(table, planner.scale, later, planner.depth, planner.depth, READOUT_EXTRA_MIN);
    // Set before the limit is tested, so the early return for a diver still within the
    // no-decompression limit leaves 0 rather than the value of an earlier sample.
    view.shown_time_to_surface_plus5 = 0.0;
    // The clock moves on with the tissues, so that the model sees the later state at its own time;
    // the nuclei are passed as they are now.
    const double later_clock_min = planner.bubbles.dive_clock_min + READOUT_EXTRA_MIN;
    const TissueWork work {table, planner.settings, planner.scale, &planner.shares};
    if (ndl_staying_on_model(work, {later, planner.bubbles.nuclei, later_clock_min, planner.depth, planner.breathed.plan_gas},
                             NO_NDL_HINT)
        >= 0)
        return;
    // The plan is built in the planner's scratch plan, overwriting what it held; nothing may rely
    // on its contents across an evaluation.
    DivePlan& plan = planner.scratch;
    const int gas = ascent_start_gas(planner.settings, planner.breathed.plan_gas, planner.depth);
    // An ascent that cannot be planned gives infinity, which keeps it apart from the 0 of a dive
    // without decompression.
    view.shown_time_to_surface_plus5
        = plan_ascent_on_model(table, planner.settings,
                               {later, planner.bubbles.nuclei, later_clock_min, planner.depth, gas}, plan)
              ? shown_time_to_surface(plan.run_time_min)
              : INFINITY;
}

class ClassicKernel final : public DiveKernel {
public:
    // start_leg comes first because the record is made from run.samples_left: it holds the minutes
    // the samples stand for, not the minutes typed, and a leg without samples is marked as such.
    LegRecord begin_leg(DiveState& dive, float depth, double minutes) const override
    {
        RunState& run = dive.run;
        start_leg(run, depth, minutes);
        return {run.samples_left != 0, recorded_minutes(run.samples_left, run.sample_period)};
    }

    float advance_sample(DiveState& dive, KeyPoll poll) const override
    {
        RunState& run = dive.run;
        if (dive.ramp.running) {
            const float sample_depth_ft = advance_ramp_sample(dive, poll);
            // Cleared with the ramp's last sample. Automatic ascent steps do not reset the flag,
            // so a stale one would send their samples through the ramp instead of holding the stop
            // depth.
            if (run.samples_left == 0)
                dive.ramp.running = false;
            return sample_depth_ft;
        }
        // Taken before the step, so the depth returned is the one the sample began at even if the
        // step changes run.depth_ft. The :: is needed because this method hides the engine's
        // function of the same name.
        const float sample_depth_ft = run.depth_ft;
        ::advance_sample(run, dive.compartments, poll);
        return sample_depth_ft;
    }

    LegTaken take_replayed_leg(DiveState& dive, ProgramEnd& end) const override
    {
        return take_replayed_record(dive, end);
    }

    // Air or nitrox only.
    const char* gas_refusal(const DiveState&, const BreathingGas& gas) const override
    {
        if (!needs_planner(gas))
            return nullptr;
        return "a gas with helium or less than 21 % oxygen works only with a planner option such as --planner";
    }

    // Each started step is a single sample, so the ascent is decided anew from the ceiling that
    // evaluate left in run.limits. An evaluation must therefore come between two steps.
    AscentTaken take_ascent_step(DiveState& dive, double& stop_depth) const override
    {
        RunState& run = dive.run;
        switch (take_ascent_leg(run, dive.compartments)) {
        case AscentLeg::started:
            return AscentTaken::started;
        case AscentLeg::over:
            return AscentTaken::ended;
        case AscentLeg::stop_never_clears:
            break;
        }
        // Feet to display units: with a factor of 0.3048, a stop at 20 ft is reported as about
        // 6.1.
        stop_depth = static_cast<double>(run.depth_ft) * run.units.factor;
        return AscentTaken::never_clears;
    }

    void evaluate(DiveState& dive, ViewScope scope) const override
    {
        RunState& run = dive.run;
        if (scope == ViewScope::current_depth)
            evaluate_current_depth(dive.compartments, run.inspired_n2, run.limits, dive.view, run.deco,
                                   run.units.factor);
        else
            compute_sample_view(dive.compartments, run.inspired_n2, dive.axis, run.sample_period, run.limits,
                                dive.view, run.deco, run.depth_ft);
        // Comes after the evaluation because the readouts use its limit and time to surface.
        // Readouts wanted by the log alone are worked out as well, but the flag set below keeps
        // them off the screen.
        if (dive.run.readouts_shown != 0 || dive.run.readouts_logged != 0)
            show_classic_readouts(dive, scope);
        dive.view.readouts_shown = dive.run.readouts_shown != 0;
    }

    int record_sample(DiveState& dive, float sample_depth_ft) const override
    {
        return record_classic_sample(dive, sample_depth_ft);
    }

    int close_recording(DiveState& dive) const override { return close_recorded_leg(dive.recording); }
    LogPlannerHeader log_header(const DiveState&) const override { return {}; }
    LogPlannerColumns log_columns(const DiveState&) const override { return {}; }
    const OxygenDose* closing_dose(const DiveState&) const override { return nullptr; }
    // Nothing to drop: the classic ascent keeps no plan between its steps.
    void at_prompts(DiveState&) const override {}
    const PlannerSettings* recorded_conventions(const DiveState&) const override { return nullptr; }

    SampleBreath sample_breath(const DiveState& dive, float sample_depth_ft) const override
    {
        const BreathingGas& gas = dive.run.deco.gas;
        SampleBreath breath;
        // Judged by the depth the update used, since run.depth_ft may have moved on by now. At
        // exactly 0 the oxygen pressure stays 0.
        breath.below_surface = sample_depth_ft > 0.0f;
        breath.ppo2_atm = breath.below_surface ? oxygen_pressure_atm(gas, sample_depth_ft) : 0.0;
        breath.ppo2_limit_atm = gas.ppo2_limit_atm;
        return breath;
    }

    RunChecks run_checks(const DiveState&) const override { return {}; }
};

// The cylinder of the gas breathed into the view, when the run has
// cylinders.
void show_cylinder(DiveState& dive)
{
    SampleView& view = dive.view;
    // Set apart from cylinder_shown, so that a run with cylinders whose present gas has none
    // differs from a run without cylinders.
    view.gauges_shown = static_cast<bool>(dive.cylinders);
    view.cylinder_shown = false;
    if (!dive.cylinders)
        return;
    const PlannerDive& planner = *dive.planner;
    const GasPlanSettings& gas = planner.settings.gas_plan;
    const int c = planner.breathed.plan_gas;
    // The gas index can be -1 for a gas the plan does not have, so the range is checked before the
    // array is read.
    if (c < 0 || c >= gas.cylinder_count || c >= MAX_CYLINDERS || !gas.cylinder[c].present)
        return;
    view.cylinder_shown = true;
    // Cylinders are numbered from 1 on screen: index 0, the bottom gas, is cylinder 1.
    view.cylinder_number = c + 1;
    view.cylinder_left_bar = dive.cylinders->left_bar[c];
    view.cylinder_min_gas_bar = screen_minimum_gas_bar(*dive.cylinders, planner, dive.compartments, c);
}

class PlannerKernel final : public DiveKernel {
public:
    LegRecord begin_leg(DiveState& dive, float depth, double minutes) const override
    {
        RunState& run = dive.run;
        PlannerDive& planner = *dive.planner;
        // What a leg longer than its samples can hold left queued is not run.
        if (samples_within(queued_minutes_left(planner), run.sample_period) > 0)
            drop_planner_queue(planner);
        // Noted before anything is queued; if it is unchanged afterwards, the record returned says
        // that no leg was added.
        const int64_t serial = planner.next_serial;
        // The gas goes into the queue ahead of the leg, so that the leg is breathed on it.
        queue_bottom_gas(planner);
        append_planner_leg(planner, planner_depth(depth, run.units.factor), minutes);
        // Counted from the queue rather than from the minutes typed, because the queue also holds
        // the travel to the depth.
        run.samples_left = samples_within(queued_minutes_left(planner), run.sample_period);
        // Whole minutes within int16_t: 12.7 gives 12 and 40000 gives 32767. Zero, negative and
        // NaN minutes give 0, and limiting before the cast keeps the conversion in range.
        const double whole_min
            = minutes > 0.0 ? std::trunc(std::fmin(minutes, static_cast<double>(INT16_MAX))) : 0.0;
        return {planner.next_serial != serial, static_cast<int16_t>(whole_min)};
    }

    // With cylinders, each sample draws what it went through from them.
    float advance_sample(DiveState& dive, KeyPoll poll) const override
    {
        // The sample runs first, since the cylinders are drawn by the pieces it leaves in the
        // planner.
        const float sample_depth_ft = advance_planner_sample(dive, poll);
        if (dive.cylinders)
            draw_sample_gas(*dive.cylinders, *dive.planner);
        return sample_depth_ft;
    }

    LegTaken take_replayed_leg(DiveState& dive, ProgramEnd& end) const override
    {
        return take_replayed_planner_time(dive, end);
    }

    // With the flag left set, the next automatic ascent would be taken for one just finished and
    // would end without being planned.
    void at_prompts(DiveState& dive) const override { dive.planner->ascent_queued = false; }

    const PlannerSettings* recorded_conventions(const DiveState& dive) const override
    {
        return &dive.planner->settings;
    }

    SampleBreath sample_breath(const DiveState& dive, float) const override
    {
        const PlannerDive& planner = *dive.planner;
        const BreathingGas& gas = breathed_gas(planner);
        SampleBreath breath;
        breath.below_surface = planner.depth > 0.0;
        breath.ppo2_atm = breath.below_surface ? oxygen_pressure_at(planner.scale, gas, planner.depth) : 0.0;
        breath.ppo2_limit_atm = gas.ppo2_limit_atm;
        // Points into the planner's own array, so the pieces must be read before the next sample
        // replaces them.
        breath.pieces = planner.piece;
        breath.piece_count = planner.piece_count;
        return breath;
    }

    RunChecks run_checks(const DiveState& dive) const override
    {
        return {&dive.planner->settings, &dive.planner->dose};
    }

    // A gas with helium needs a model's helium columns.
    const char* gas_refusal(const DiveState& dive, const BreathingGas& gas) const override
    {
        if (gas.helium_percent > 0.0 && !dive.planner->settings.helium.present)
            return "a gas with helium needs a model with helium columns";
        return nullptr;
    }

    // The ascent is one leg: the plan of the ascent from where the diver is,
    // queued when the ascent begins.
    AscentTaken take_ascent_step(DiveState& dive, double& stop_depth) const override
    {
        RunState& run = dive.run;
        PlannerDive& planner = *dive.planner;
        // An ascent takes two calls: the first queues the whole plan and its samples, the second
        // comes when those have run and reports how it ended. The outcome is kept in between, so a
        // stop that never clears is reported after the diver has been brought to it.
        if (!planner.ascent_queued) {
            double minutes = 0.0;
            planner.ascent_outcome = queue_planner_ascent(planner, dive.compartments, minutes);
            planner.ascent_queued = true;
            run.samples_left = samples_covering(minutes, run.sample_period);
            return AscentTaken::started;
        }
        planner.ascent_queued = false;
        run.autodecompress = 0;
        if (planner.ascent_outcome != PlannedAscent::stop_never_clears)
            return AscentTaken::ended;
        // No factor here, unlike in the classic kernel: planner depths are already in display
        // units.
        stop_depth = planner.never_clearing_stop;
        return AscentTaken::never_clears;
    }

    // The planner's evaluation at the current depth is the whole view
    // without the NDL column.
    void evaluate(DiveState& dive, ViewScope scope) const override
    {
        const AxisRows no_rows {0, dive.axis.depth_step, dive.axis.factor};
        compute_planner_view(*dive.planner, dive.compartments, scope == ViewScope::whole_screen ? dive.axis : no_rows,
                             dive.view);
        if (dive.run.readouts_shown != 0 || dive.run.readouts_logged != 0)
            show_planner_readouts(dive);
        dive.view.readouts_shown = dive.run.readouts_shown != 0;
        show_cylinder(dive);
    }

    int record_sample(DiveState& dive, float) const override { return record_planner_sample(dive); }
    int close_recording(DiveState& dive) const override { return close_planner_recording(dive); }
    LogPlannerHeader log_header(const DiveState& dive) const override { return planner_run_log_header(dive); }
    LogPlannerColumns log_columns(const DiveState& dive) const override { return planner_run_log_columns(dive); }

    // A run with a gas set (-x, --gas or a profile's gas) closes its log
    // with the CNS and OTU of the run.
    const OxygenDose* closing_dose(const DiveState& dive) const override
    {
        return dive.planner->gas_set ? &dive.planner->dose : nullptr;
    }
};

}  // namespace

const DiveKernel& classic_kernel()
{
    // Built on the first call, so the default kernel of a DiveState is valid even when that object
    // is created during static initialisation.
    static const ClassicKernel kernel;
    return kernel;
}

const DiveKernel& planner_kernel()
{
    static const PlannerKernel kernel;
    return kernel;
}

void start_planner_kernel(DiveState& dive, const PlannerSettings& settings)
{
    dive.kernel = &planner_kernel();
    start_planner_dive(dive.planner.make(), dive.compartments, settings);
    // Whether cylinders exist is what later steps test: without them no gas is drawn and no gauge
    // is shown.
    if (plans_gas(settings.gas_plan))
        start_cylinder_gauges(dive.cylinders.make(), settings);
}

// Empty because a DiveState already starts on the classic kernel; it gives both starts the same
// RunStart signature.
void start_classic_run(DiveState&, const PlannerSettings&) {}

void start_planner_run(DiveState& dive, const PlannerSettings& settings)
{
    start_planner_kernel(dive, settings);
    // Either source is enough: a gas already marked as set by the planner's start stays so, and
    // one set on the run is added. closing_dose depends on this flag.
    dive.planner->gas_set = dive.planner->gas_set || dive.run.deco.gas_set;
    show_planner_tissues(*dive.planner, dive.compartments);
    // Follows the planner's start because it reads the pressure inspired at the surface from that
    // state, narrowed to the run's single precision.
    dive.run.inspired_n2 = static_cast<float>(planner_inspired_fsw(*dive.planner));
}
