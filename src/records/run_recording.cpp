#include "records/run_recording.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/leg_length.h"
#include "common/signal_lists.h"
#include "records/profile_file.h"
#include "records/written_lines.h"

namespace {

// Floats either side of the display value tried for a depth: the reading
// divides by the factor, and a neighbour of the nearest value may be the one
// that gives the depth back.
constexpr int DEPTH_NEIGHBOURS_TRIED = 4;
// Decimals tried for a display value before nine significant digits, which
// always give a float back.
constexpr int MAX_DEPTH_DECIMALS = 9;
// Decimals tried for minutes: enough for the exact value of samples x period
// for any period from about 1e-10 minutes.
constexpr int MAX_MINUTES_DECIMALS = 60;
// Largest minutes a record holds (the reader holds minutes to 16 bits).
constexpr double MAX_RECORD_MINUTES = INT16_MAX;
// How far written minutes may lie from the minutes that ran, in samples: the
// text shows the duration, not just some value that gives the samples back.
constexpr double MINUTES_TOLERANCE_SAMPLES = 1e-3;

// The shortest text of value with one decimal or more (nine significant
// digits at most) that reads back as value. Its length.
int shortest_float_text(char (&text)[RECORDED_DEPTH_TEXT_SIZE], float value)
{
    for (int decimals = 1; decimals <= MAX_DEPTH_DECIMALS; ++decimals) {
        const int length = std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
        if (length > 0 && length < static_cast<int>(sizeof text) && same_depth(std::strtof(text, nullptr), value))
            return length;
    }
    return std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
}

// Whether text, read as a record's depth is read, gives depth_ft.
bool reads_back(const char* text, float depth_ft, float factor)
{
    float depth = 0.0f;
    bool in_feet = false;
    return parse_profile_depth(text, depth, in_feet) && same_depth(profile_depth_ft(depth, in_feet, factor), depth_ft);
}

// Writes text and passes it on to the file, with the asynchronous signals
// held back meanwhile, so that a signal handler never writes the same leg
// again. The open leg is written by then. 0 or the errno of the failure.
int write_through(RunRecording& recording, const char* text)
{
    const sigset_t held = all_but_fault_signals();
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &held, &previous);
    recording.open_leg_ready = 0;
    recording.leg_open = 0;
    errno = 0;
    std::fputs(text, recording.file);
    const int error = flush_written(recording.file);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return error;
}

// The open leg's record, followed by the "k:" line of moved_text when there
// is one.
void format_leg(const RunRecording& recording, const char* moved_text, char (&text)[RECORDED_LEG_TEXT_SIZE])
{
    char minutes[RECORDED_MINUTES_TEXT_SIZE];
    format_recorded_minutes(minutes, recording.leg_samples, recording.sample_period);
    if (moved_text == nullptr)
        std::snprintf(text, sizeof text, "%s %s\n", recording.leg_depth_text, minutes);
    else
        std::snprintf(text, sizeof text, "%s %s\n%s%s\n", recording.leg_depth_text, minutes, DEPTH_KEY_LINE,
                      moved_text);
}

// Makes the open leg's record as it stands the one a signal handler writes:
// filled in the text not published, then published.
void publish_open_leg(RunRecording& recording)
{
    char text[RECORDED_LEG_TEXT_SIZE];
    format_leg(recording, nullptr, text);
    hold_recorded_text(recording, text);
}

int close_leg(RunRecording& recording, const char* moved_text)
{
    if (recording.leg_open == 0)
        return 0;
    char text[RECORDED_LEG_TEXT_SIZE];
    format_leg(recording, moved_text, text);
    return write_through(recording, text);
}

void open_leg(RunRecording& recording, float depth_ft)
{
    recording.leg_open = 1;
    recording.leg_depth_ft = depth_ft;
    recording.leg_samples = 0;
    format_recorded_depth(recording.leg_depth_text, depth_ft, recording.units);
}

}  // namespace

bool same_depth(float a, float b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

void format_recorded_depth(char (&text)[RECORDED_DEPTH_TEXT_SIZE], float depth_ft, const DepthUnits& units)
{
    const float nearest = static_cast<float>(static_cast<double>(depth_ft) * units.factor);
    int best_length = 0;
    char candidate_text[RECORDED_DEPTH_TEXT_SIZE];
    // Tried outward from the nearest value: nearest, one above, one below, ...
    for (int step = 0; step <= 2 * DEPTH_NEIGHBOURS_TRIED; ++step) {
        float candidate = nearest;
        const int distance = (step + 1) / 2;
        for (int i = 0; i < distance; ++i)
            candidate = std::nextafter(candidate, step % 2 == 1 ? HUGE_VALF : -HUGE_VALF);
        const int length = shortest_float_text(candidate_text, candidate);
        if (!reads_back(candidate_text, depth_ft, units.factor))
            continue;
        if (best_length == 0 || length < best_length) {
            best_length = length;
            std::memcpy(text, candidate_text, sizeof text);
        }
    }
    if (best_length > 0)
        return;
    std::snprintf(text, sizeof text, "%.9g%s", static_cast<double>(depth_ft), FEET_SUFFIX);
}

void format_recorded_minutes(char (&text)[RECORDED_MINUTES_TEXT_SIZE], int16_t samples, float sample_period)
{
    const double minutes = samples * static_cast<double>(sample_period);
    for (int decimals = 0; decimals <= MAX_MINUTES_DECIMALS; ++decimals) {
        const int length = std::snprintf(text, sizeof text, "%.*f", decimals, minutes);
        if (length <= 0 || length >= static_cast<int>(sizeof text))
            break;
        double read = 0.0;
        if (parse_profile_minutes(text, read) && leg_samples(read, sample_period) == samples
            && std::fabs(read - minutes) <= MINUTES_TOLERANCE_SAMPLES * sample_period)
            return;
    }
    // Not reached for the periods the program takes: the exact value of
    // minutes reads back as samples. Written as close as the text allows.
    std::snprintf(text, sizeof text, "%.*f", MAX_MINUTES_DECIMALS, minutes);
}

int16_t max_recorded_leg_samples(float sample_period)
{
    const double samples = std::floor(MAX_RECORD_MINUTES / sample_period);
    return samples >= MAX_LEG_SAMPLES ? MAX_LEG_SAMPLES : static_cast<int16_t>(samples < 1.0 ? 1.0 : samples);
}

int start_recording(RunRecording& recording, FILE* file, const DepthUnits& units, float sample_period)
{
    recording.file = file;
    recording.descriptor = fileno(file);
    recording.units = units;
    recording.sample_period = sample_period;
    char text[UNIT_LINE_SIZE];
    format_profile_units(text, units, UnitFactorForm::read_back);
    return write_through(recording, text);
}

int record_sample(RunRecording& recording, float sample_depth_ft, float end_depth_ft)
{
    if (recording.leg_open != 0
        && (!same_depth(recording.leg_depth_ft, sample_depth_ft)
            || recording.leg_samples >= max_recorded_leg_samples(recording.sample_period))) {
        if (const int error = close_leg(recording, nullptr))
            return error;
    }
    if (recording.leg_open == 0)
        open_leg(recording, sample_depth_ft);
    ++recording.leg_samples;
    if (!same_depth(end_depth_ft, sample_depth_ft)) {
        char moved_text[RECORDED_DEPTH_TEXT_SIZE];
        format_recorded_depth(moved_text, end_depth_ft, recording.units);
        return close_leg(recording, moved_text);
    }
    publish_open_leg(recording);
    return 0;
}

int record_gas(RunRecording& recording, const BreathingGas& gas)
{
    const BreathingGas& last = recording.gas;
    if (same_gas(gas, last))
        return 0;
    recording.gas = gas;
    if (const int error = close_leg(recording, nullptr))
        return error;
    char text[GAS_LINE_SIZE];
    format_gas_line(text, gas);
    return write_through(recording, text);
}

void format_recorded_stretch(char (&text)[RECORDED_LEG_TEXT_SIZE], double depth, double minutes, bool ramp)
{
    char depth_text[RECORDED_DEPTH_TEXT_SIZE];
    shortest_float_text(depth_text, static_cast<float>(depth));
    char minutes_text[RECORDED_MINUTES_TEXT_SIZE] = "0";
    for (int decimals = 0; decimals <= MAX_MINUTES_DECIMALS; ++decimals) {
        const int length = std::snprintf(minutes_text, sizeof minutes_text, "%.*f", decimals, minutes);
        double read = 0.0;
        if (length <= 0 || length >= static_cast<int>(sizeof minutes_text)
            || (parse_profile_minutes(minutes_text, read) && read == minutes))
            break;
    }
    std::snprintf(text, sizeof text, "%s%s %s\n", ramp ? RAMP_RECORD : "", depth_text, minutes_text);
}

void format_recorded_depth_key(char (&text)[RECORDED_DEPTH_TEXT_SIZE + 4], double depth)
{
    char depth_text[RECORDED_DEPTH_TEXT_SIZE];
    shortest_float_text(depth_text, static_cast<float>(depth));
    std::snprintf(text, sizeof text, "%s%s\n", DEPTH_KEY_LINE, depth_text);
}

int write_recorded_text(RunRecording& recording, const char* text)
{
    return write_through(recording, text);
}

void hold_recorded_text(RunRecording& recording, const char* text)
{
    const int next = recording.open_leg_ready == 1 ? 1 : 0;
    std::snprintf(recording.open_leg_text[next], sizeof recording.open_leg_text[next], "%s", text);
    recording.open_leg_ready = next + 1;
}

int close_recorded_leg(RunRecording& recording)
{
    return close_leg(recording, nullptr);
}

void write_open_leg_on_signal(const RunRecording& recording)
{
    const int ready = recording.open_leg_ready;
    if (ready == 0 || recording.descriptor < 0)
        return;
    const char* text = recording.open_leg_text[ready - 1];
    const ssize_t written = write(recording.descriptor, text, std::strlen(text));
    static_cast<void>(written);  // nothing is left to report it to
}
