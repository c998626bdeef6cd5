// The pace of a run (-r): every sample stays on the screen until the next is
// due, and the keys pressed meanwhile act. The waiting sleeps in the
// terminal's key wait against a monotonic clock, so a paced run uses no CPU
// between samples.
#pragma once

#include "common/program_end.h"
#include "display/prompts.h"
#include "driver/simulation.h"

// The range of the pace, samples a second; the -r value must lie in it, and
// the pace keys keep it there.
constexpr float MIN_PACE_RATE = 0.001f;
constexpr float MAX_PACE_RATE = 1000000.0f;

// Keys that act on the pace only.
constexpr int PAUSE_KEY = ' ';   // holds the run, and lets it go on
constexpr int FASTER_KEY = '+';  // doubles the pace
constexpr int SLOWER_KEY = '-';  // halves the pace

// The pace doubled or halved, held to MIN_PACE_RATE..MAX_PACE_RATE.
float faster_pace(float rate);
float slower_pace(float rate);

// Holds the sample just shown for 1 / run.pace_rate seconds (paused time not
// counted); does nothing without -r. Meanwhile: PAUSE_KEY, FASTER_KEY and
// SLOWER_KEY act on the pace at once; 'q' and 't' act at once as in the
// sample's own key poll, as long as no key is held (a 'q' that sends the run
// to the prompts ends the hold); every other key, and every key after a held
// one, is held for the key polls of the samples that follow, one per sample,
// so that a depth key still acts after a sample's update. A change of the
// window's size repaints the screen at once through repaint. False, with end
// filled, when the terminal's input has gone: the run ends as at a prompt.
bool hold_sample(Simulation& simulation, const ScreenRepaint& repaint, ProgramEnd& end);
