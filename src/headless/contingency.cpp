/*
 * Builds the variants of a main plan and helps report them. An index below the number of
 * decompression gases stands for one gas lost; the next four change a copy of the last leg.
 * make_contingency only records which gas is lost, and lose_gas is what takes it out of a set of
 * settings. The warnings of a variant, or its refusal, are turned into text led by its name or by
 * "not planned". LedCsv collects rows in memory, since its first column can only be added once
 * they are written: open, write, then copy.
 */
#include "headless/contingency.h"

#include <cstdlib>
#include <cstring>

#include "model/breathing_gas.h"

namespace {

// The four contingencies of the last leg, after the gases lost.
enum class LegContingency {
    // The order is that of the indexes after the gases: with two gases, index 2 is deeper and
    // index 5 is the abort.
    deeper,
    longer,
    deeper_and_longer,
    abort,
};
constexpr int LEG_CONTINGENCY_COUNT = 4;
// The abort leaves at half the last leg's minutes.
constexpr double ABORT_FRACTION = 0.5;

}  // namespace

// Without settings make_contingency counts no gases, so the count passed here must then be 0 for
// the indexes to agree.
int contingency_count(int deco_gas_count)
{
    return deco_gas_count + LEG_CONTINGENCY_COUNT;
}

void make_contingency(const ContingencySource& source, int index, ContingencyPlan& plan)
{
    const PlanLegs& main = source.main;
    const ContingencyDeltas& deltas = source.deltas;
    const PlannerSettings* const settings = source.settings;
    const char* const unit = source.unit;
    plan.legs = main;
    plan.lost_gas = -1;
    const int gas_count = settings != nullptr ? settings->deco_gas_count : 0;
    if (index < gas_count) {
        plan.lost_gas = index;
        char gas[GAS_NAME_SIZE];
        std::snprintf(plan.name, sizeof plan.name, "lost %s", gas_name(gas, settings->deco_gas[index].gas));
        return;
    }
    if (main.count == 0)
        return;
    // A reference into the copy in plan.legs, so the main plan's legs stay as they are for the
    // next contingency.
    PlanLeg& last = plan.legs.leg[main.count - 1];
    switch (static_cast<LegContingency>(index - gas_count)) {
    case LegContingency::deeper:
        last.depth += static_cast<float>(deltas.depth);
        std::snprintf(plan.name, sizeof plan.name, "+%g %s", deltas.depth, unit);
        break;
    case LegContingency::longer:
        last.minutes += deltas.minutes;
        std::snprintf(plan.name, sizeof plan.name, "+%g min", deltas.minutes);
        break;
    case LegContingency::deeper_and_longer:
        last.depth += static_cast<float>(deltas.depth);
        last.minutes += deltas.minutes;
        std::snprintf(plan.name, sizeof plan.name, "+%g %s +%g min", deltas.depth, unit, deltas.minutes);
        break;
    case LegContingency::abort:
        last.minutes *= ABORT_FRACTION;
        std::snprintf(plan.name, sizeof plan.name, "abort");
        break;
    }
}

void lose_gas(PlannerSettings& settings, int lost_gas)
{
    // An index of -1, which marks a contingency with no gas lost, leaves the settings alone.
    if (lost_gas < 0 || lost_gas >= settings.deco_gas_count)
        return;
    for (int g = lost_gas; g + 1 < settings.deco_gas_count; ++g)
        settings.deco_gas[g] = settings.deco_gas[g + 1];
    --settings.deco_gas_count;
    // Its cylinder goes with it: the cylinders follow the gases, the bottom
    // gas's first.
    GasPlanSettings& gas_plan = settings.gas_plan;
    // Cylinder 0 is the bottom gas's, so losing gas 1 removes cylinder 2.
    const int cylinder = lost_gas + 1;
    if (cylinder >= gas_plan.cylinder_count)
        return;
    for (int c = cylinder; c + 1 < gas_plan.cylinder_count; ++c)
        gas_plan.cylinder[c] = gas_plan.cylinder[c + 1];
    gas_plan.cylinder[--gas_plan.cylinder_count] = Cylinder {};
}

void append_contingency_warnings(PlanWarnings& all, const PlanWarnings& contingency, const char* name)
{
    for (int w = 0; w < contingency.count && all.count < MAX_PLAN_WARNINGS; ++w) {
        PlanWarning& warning = all.warning[all.count++];
        // The whole warning is copied for its other fields; the text is then rewritten from the
        // source, as snprintf must not read the buffer it writes.
        warning = contingency.warning[w];
        std::snprintf(warning.text, sizeof warning.text, "%s: %s", name, contingency.warning[w].text);
    }
}

void note_unplanned(FILE* out, bool csv, const char* name, ProgramEnd& end, PlanWarnings& warnings)
{
    static constexpr char PLAN_PREFIX[] = "decosim: --plan: ";
    const char* reason = end.message;
    if (std::strncmp(reason, PLAN_PREFIX, sizeof PLAN_PREFIX - 1) == 0)
        reason += sizeof PLAN_PREFIX - 1;
    const int length = static_cast<int>(std::strcspn(reason, "\n"));
    warnings.count = 0;
    std::snprintf(warnings.warning[warnings.count++].text, PLAN_WARNING_SIZE, "not planned: %.*s", length, reason);
    if (!csv)
        std::fprintf(out, "\nContingency: %s\n  Not planned: %.*s\n", name, length, reason);
    // reason points into end.message, so end can be cleared only after the last use of reason.
    end = ProgramEnd {};
}

LedCsv::~LedCsv()
{
    if (file_ != nullptr)
        std::fclose(file_);
    std::free(text_);
}

FILE* LedCsv::open()
{
    if (file_ != nullptr)
        std::fclose(file_);
    std::free(text_);
    text_ = nullptr;
    length_ = 0;
    // text_ and length_ are up to date only after a flush or close of the stream, and the buffer
    // is this object's to free.
    file_ = open_memstream(&text_, &length_);
    return file_;
}

void LedCsv::copy(FILE* out, const char* name, FirstLine first_line)
{
    if (file_ == nullptr)
        return;
    // Closing completes text_ and length_; the null file_ then makes a second copy do nothing and
    // keeps the destructor from closing twice.
    std::fclose(file_);
    file_ = nullptr;
    const char* line = text_;
    const char* const end = text_ + length_;
    bool first = true;
    while (line < end) {
        const char* line_end = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
        const std::size_t length = line_end != nullptr ? static_cast<std::size_t>(line_end - line + 1)
                                                       : static_cast<std::size_t>(end - line);
        if (!first || first_line != FirstLine::dropped) {
            // Under the name "abort" a row "1,2" comes out as "abort,1,2".
            std::fprintf(out, "%s,", first && first_line == FirstLine::title ? "Plan" : name);
            std::fwrite(line, 1, length, out);
        }
        first = false;
        line += length;
    }
}
