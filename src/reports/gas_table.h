// The gas figures of a plan with cylinders: the gas each segment breathes (a
// last column of the rows) and, after the plan, one row per cylinder with its
// gas, volume, start, use, what is left, its minimum gas and, for the bottom
// gas, its turn pressure; plain aligned text, each row followed by its
// warnings, or CSV after an empty line. Metric in litres and bar, imperial in
// cubic feet and psi. Litres are shown to the whole litre, cubic feet to 0.1,
// bar to 0.1, psi to the whole psi; what is used, the minimum gas and the
// turn pressure rounded up, what is left rounded down.
#pragma once

#include <cstdio>

#include "model/planner.h"
#include "reports/plan_warnings.h"
#include "reports/table_output.h"

// The title of the rows' gas column: "Gas used (l)" or "Gas used (cuft)".
const char* gas_used_title(const GasPlanSettings& gas);

// The gas segment breathes from its cylinder, as shown; empty when its gas
// has no cylinder (or it is air at the surface).
void format_segment_gas(char (&cell)[CELL_SIZE], const PlannerSettings& settings, const PlanSegment& segment,
                        double legs_end_min);

// Adds the warnings of each cylinder of plan, after its row: emptied, left
// below its minimum gas, below its turn pressure at the end of the last leg,
// left below END_PRESSURE_FLOOR_BAR (the two of what is left not for a
// cylinder emptied).
void add_cylinder_warnings(const PlannerSettings& settings, const DivePlan& plan, double legs_end_min,
                           PlanWarnings& warnings);

// Writes the gas figures of plan on one line, each cylinder's gas, the
// litres (or cubic feet) it gives and the pressure left:
// "  Gas: 1 Air 2559 l, 0.0 bar left; 2 EAN50 313 l, 155.3 bar left".
void write_cylinder_line(FILE* out, const PlannerSettings& settings, const DivePlan& plan, double legs_end_min);

// Writes the table of the cylinders of plan; in plain text with the warnings
// of each row after it.
void write_cylinder_table(FILE* out, bool csv, const PlannerSettings& settings, const DivePlan& plan,
                          double legs_end_min, const PlanWarnings& warnings);
