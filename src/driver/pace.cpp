#include "driver/pace.h"

#include <chrono>
#include <cmath>

#include "display/frame.h"
#include "display/pace_row.h"
#include "display/terminal.h"
#include "engine/sample_engine.h"

namespace {

using Clock = std::chrono::steady_clock;

// The longest single wait for a key, milliseconds; a longer hold waits again.
constexpr double MAX_WAIT_MS = 60000.0;

Clock::duration sample_interval(float rate)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

// Whole milliseconds to wait for remaining, rounded up so that the wait never
// ends before the sample is due, and at least 1 so that it never spins.
int wait_milliseconds(Clock::duration remaining)
{
    const double ms = std::ceil(std::chrono::duration<double, std::milli>(remaining).count());
    return static_cast<int>(std::fmax(1.0, std::fmin(ms, MAX_WAIT_MS)));
}

// The time of a hold: when the sample was shown, and the time spent paused.
struct Hold {
    Clock::time_point shown = Clock::now();
    Clock::duration paused_for {0};
    Clock::time_point pause_began;
};

void show_pace(const Simulation& simulation)
{
    const RunState& run = simulation.run;
    draw_pace(simulation.compartments.compartment_count, run.pace_rate, run.pace_paused != 0);
    refresh_screen();
}

void toggle_pause(Simulation& simulation, Hold& hold)
{
    RunState& run = simulation.run;
    if (run.pace_paused == 0) {
        run.pace_paused = 1;
        hold.pause_began = Clock::now();
    } else {
        run.pace_paused = 0;
        hold.paused_for += Clock::now() - hold.pause_began;
    }
    show_pace(simulation);
}

enum class HoldGoesOn { yes, no };

// A key pressed during the hold.
HoldGoesOn act_on_key(Simulation& simulation, Hold& hold, int key)
{
    RunState& run = simulation.run;
    switch (key) {
    case PAUSE_KEY:
        toggle_pause(simulation, hold);
        return HoldGoesOn::yes;
    case FASTER_KEY:
        run.pace_rate = faster_pace(run.pace_rate);
        show_pace(simulation);
        return HoldGoesOn::yes;
    case SLOWER_KEY:
        run.pace_rate = slower_pace(run.pace_rate);
        show_pace(simulation);
        return HoldGoesOn::yes;
    default:
        break;
    }
    if (keys_held_for_poll() || (key != 'q' && key != 't')) {
        hold_key_for_poll(key);
        return HoldGoesOn::yes;
    }
    handle_key(run, key);
    if (key == 't') {
        redraw_screen(run, simulation.compartments, simulation.headers, simulation.view);
        refresh_screen();
        return HoldGoesOn::yes;
    }
    if (run.profile_in != nullptr)
        return HoldGoesOn::yes;
    if (run.pace_paused != 0) {
        run.pace_paused = 0;
        show_pace(simulation);
    }
    return HoldGoesOn::no;
}

}  // namespace

float faster_pace(float rate)
{
    return std::fmin(rate * 2.0f, MAX_PACE_RATE);
}

float slower_pace(float rate)
{
    return std::fmax(rate / 2.0f, MIN_PACE_RATE);
}

bool hold_sample(Simulation& simulation, const ScreenRepaint& repaint, ProgramEnd& end)
{
    RunState& run = simulation.run;
    if (run.pace_rate <= 0.0f)
        return true;
    Hold hold;
    for (;;) {
        int key = NO_KEY;
        if (run.pace_paused != 0) {
            key = wait_for_key_press(WAIT_WITHOUT_LIMIT);
        } else {
            const Clock::time_point due = hold.shown + hold.paused_for + sample_interval(run.pace_rate);
            const Clock::time_point now = Clock::now();
            if (now >= due)
                return true;
            key = wait_for_key_press(wait_milliseconds(due - now));
        }
        if (key == INPUT_CLOSED)
            return fail(end, "%s", INPUT_CLOSED_MESSAGE);
        if (take_repaint_request()) {
            repaint.repaint(repaint.context);
            refresh_screen();
        }
        if (key != NO_KEY && act_on_key(simulation, hold, key) == HoldGoesOn::no)
            return true;
    }
}
