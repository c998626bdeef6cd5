// Leg lengths in whole samples and whole minutes. Binary floating point leaves
// some quotients just below the whole number they stand for (10 minutes at
// 0.1 minutes per sample is 99.9999985 samples, and 99 samples of 0.1f minutes
// are 9.9000001 minutes); truncating those loses a sample or a minute. Typed
// durations, replayed minutes and recorded minutes all go through this rule,
// and the recording of a run (-O) checks against leg_samples that its minutes
// read back as the samples that ran.
#pragma once

#include <cstdint>

// Longest leg, samples.
constexpr int16_t MAX_LEG_SAMPLES = INT16_MAX;

// How far below a whole number a quotient may lie and still count as it: this
// share of the whole number, and at least NEAR_WHOLE_MIN_GAP.
constexpr double NEAR_WHOLE_SHARE = 1e-6;
constexpr double NEAR_WHOLE_MIN_GAP = 1e-6;

// quotient truncated toward zero, except that a quotient lying below a whole
// number (in magnitude) by less than the gap above counts as that number.
// Quotients that are whole already, and genuine fractions (5.4 gives 5), are
// plainly truncated.
double truncate_near_whole(double quotient);

// Samples of a leg of minutes minutes: minutes / sample_period, truncated
// toward zero by truncate_near_whole, held to 0..MAX_LEG_SAMPLES.
int16_t leg_samples(double minutes, float sample_period);
