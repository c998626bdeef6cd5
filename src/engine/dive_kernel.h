// The decompression model a run of samples stands on, behind one interface:
// the classic kernel (the written arithmetic: samples, compartments stored in
// single precision, 5 ft stops, the closed-form NDL) or the planner kernel
// (a divers' planner's conventions: continuous time, exact ramps, helium,
// the stop grid, the ascent of plan_ascent). Start-up chooses one for the
// run; the engine, the leg sources and the screen ask it for each step and
// never ask which one it is.
#pragma once

// Declared only: the run's state includes this interface, and the kernels
// (engine/kernels) are built on the engine that calls them.
struct BreathingGas;
struct DivePiece;
struct DiveState;
struct LogPlannerColumns;
struct LogPlannerHeader;
struct OxygenDose;
struct PlannerSettings;
struct LegRecord;
struct ProgramEnd;
enum class LegTaken;
using KeyPoll = int (*)();

// How much of a sample's view the run's outputs read: none (a replay into a
// log), the evaluation at the current depth (a plan: the limit and the
// ceiling its automatic ascent starts from), or the whole screen (with the
// NDL column of the dive's axis rows).
enum class ViewScope {
    none,
    current_depth,
    whole_screen,
};

// What the next step of the automatic ascent did.
enum class AscentTaken {
    started,       // samples of the ascent are pending
    ended,         // the ascent is over: the run goes on to the prompts
    never_clears,  // the ascent ended at a stop that can never clear
};

// What the diver breathed in the sample just run, for a replay's warnings.
struct SampleBreath {
    bool below_surface = false;  // at the surface the diver breathes air
    double ppo2_atm = 0.0;       // the gas's oxygen partial pressure at the sample's depth
    double ppo2_limit_atm = 0.0;
    // The stretches the sample went through, with the gas of each; none
    // where the kernel has only the sample's depth.
    const DivePiece* pieces = nullptr;
    int piece_count = 0;
};

// The checks a divers' planner makes of a whole run, where the kernel has
// them: the gas limits judged, and the oxygen dose; null: none.
struct RunChecks {
    const PlannerSettings* gas_rules = nullptr;
    const OxygenDose* dose = nullptr;
};

class DiveKernel {
public:
    // Starts a typed leg of depth (display units) for minutes minutes; the
    // record -o writes of it.
    virtual LegRecord begin_leg(DiveState& dive, float depth, double minutes) const = 0;
    // One sample of the pending leg: the dive clocks, the compartments, the
    // keys. Returns the depth the sample's update used, feet.
    virtual float advance_sample(DiveState& dive, KeyPoll poll) const = 0;
    // The next leg of the replayed profile.
    virtual LegTaken take_replayed_leg(DiveState& dive, ProgramEnd& end) const = 0;
    // The next step of the automatic ascent; at a stop that never clears,
    // its depth (display units) into stop_depth.
    virtual AscentTaken take_ascent_step(DiveState& dive, double& stop_depth) const = 0;
    // The run is back at the prompts: whatever ascent the kernel had under
    // way is over.
    virtual void at_prompts(DiveState& dive) const = 0;
    // Why the run cannot breathe gas (a replayed "x:" line), or null when it
    // can.
    virtual const char* gas_refusal(const DiveState& dive, const BreathingGas& gas) const = 0;
    // Evaluates the state as it is into dive.view, as far as scope asks (not
    // none); leaves in the run what the next step of the automatic ascent
    // starts from.
    virtual void evaluate(DiveState& dive, ViewScope scope) const = 0;
    // The recording (-O) of the sample just run, and of what it has open at
    // a prompt or at the end: 0, or the errno of a failed write.
    virtual int record_sample(DiveState& dive, float sample_depth_ft) const = 0;
    virtual int close_recording(DiveState& dive) const = 0;
    // What the log adds to its header and to each line; the oxygen dose of
    // the log's closing line, or null for a log without one.
    virtual LogPlannerHeader log_header(const DiveState& dive) const = 0;
    virtual LogPlannerColumns log_columns(const DiveState& dive) const = 0;
    virtual const OxygenDose* closing_dose(const DiveState& dive) const = 0;
    // The conventions the recorded profiles (-o, -O) carry as their "c:"
    // lines, or null for none.
    virtual const PlannerSettings* recorded_conventions(const DiveState& dive) const = 0;
    // What the sample just run (its update at sample_depth_ft, feet) had the
    // diver breathe, and the checks of the whole run.
    virtual SampleBreath sample_breath(const DiveState& dive, float sample_depth_ft) const = 0;
    virtual RunChecks run_checks(const DiveState& dive) const = 0;

protected:
    ~DiveKernel() = default;
};

// The two kernels (engine/kernels.cpp); the classic one is every run's
// default.
const DiveKernel& classic_kernel();
const DiveKernel& planner_kernel();
