// Leg lengths in whole samples and whole minutes. Binary floating point leaves
// some quotients just below the whole number they stand for (10 minutes at
// 0.1 minutes per sample is 99.9999985 samples, and 99 samples of 0.1f minutes
// are 9.9000001 minutes); truncating those loses a sample or a minute. Typed
// durations, replayed minutes and recorded minutes all go through this rule.
#pragma once

// How far below a whole number a quotient may lie and still count as it: this
// share of the whole number, and at least NEAR_WHOLE_MIN_GAP.
constexpr double NEAR_WHOLE_SHARE = 1e-6;
constexpr double NEAR_WHOLE_MIN_GAP = 1e-6;

// quotient truncated toward zero, except that a quotient lying below a whole
// number (in magnitude) by less than the gap above counts as that number.
// Quotients that are whole already, and genuine fractions (5.4 gives 5), are
// plainly truncated.
double truncate_near_whole(double quotient);
