// Dive profile files: the optional unit line, the records, and what is written
// for the legs entered at the prompts.

#include "records/profile_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "state/depth_units.h"
#include "test_support.h"

namespace {

struct UnitLineCase {
    const char* name;
    std::string text;
    UnitLineResult expected_result;
    std::string expected_name;
    float expected_factor;
};

TEST(ReadProfileUnits, OptionalUnitLine)
{
    const std::string long_name(20, 'n');
    const std::vector<UnitLineCase> cases = {
        {"no unit line", "60 10\n", UnitLineResult::none, "yd", 0.5f},
        {"unit line not at the start", " u:m:0.3048\n", UnitLineResult::none, "yd", 0.5f},
        {"empty name", "u::0.3048\n60 10\n", UnitLineResult::not_a_unit_line, "yd", 0.5f},
        {"u without a colon", "ux:m:0.3048\n", UnitLineResult::not_a_unit_line, "yd", 0.5f},
        {"u and a number", "u60 10\n", UnitLineResult::not_a_unit_line, "yd", 0.5f},
        {"NUL in the name", std::string("u:m\0x:0.3048\n", 14), UnitLineResult::not_a_unit_line, "yd", 0.5f},
        {"u alone", "u", UnitLineResult::empty_file, "yd", 0.5f},
        {"name only", "u:fathom", UnitLineResult::name_only, "fathom", 0.5f},
        {"name and a factor that is not a number", "u:m:x\n", UnitLineResult::name_only, "m", 0.5f},
        {"name and factor", "u:m:0.3048\n60 10\n", UnitLineResult::name_and_factor, "m", 0.3048f},
        {"default unit as written", "u:ft:1.0000\n", UnitLineResult::name_and_factor, "ft", 1.0f},
        {"name longer than 15 characters", "u:" + long_name + ":0.25\n", UnitLineResult::name_and_factor,
         long_name.substr(0, MAX_UNIT_NAME), 0.25f},
        {"name far longer than any unit's, with a factor", "u:" + std::string(300, 'n') + ":0.25\n60 10\n",
         UnitLineResult::name_and_factor, long_name.substr(0, MAX_UNIT_NAME), 0.25f},
        {"empty file", "", UnitLineResult::empty_file, "yd", 0.5f},
    };
    for (const UnitLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextFile file(c.text);
        DepthUnits units = units_of("yd", 0.5f);
        EXPECT_EQ(read_profile_units(file.get(), units), c.expected_result);
        EXPECT_EQ(std::string(units.name), c.expected_name);
        EXPECT_EQ(units.factor, c.expected_factor);
        if (c.expected_result == UnitLineResult::none) {
            EXPECT_EQ(std::ftell(file.get()), 0L) << "not rewound";
        }
    }
}

TEST(WriteProfileUnits, NameAndFactorWithFourDecimals)
{
    const std::vector<std::pair<DepthUnits, std::string>> cases = {
        {DepthUnits {}, "u:ft:1.0000\n"},
        {units_of("m", 0.3048f), "u:m:0.3048\n"},
        {units_of("yd", 1.0f / 3.0f), "u:yd:0.3333\n"},
    };
    for (const auto& [units, expected] : cases) {
        SCOPED_TRACE(expected);
        TextFile file("");
        write_profile_units(file.get(), units);
        EXPECT_EQ(file.contents(), expected);
    }
}

// Every result of reading the records to the end of the file, as text:
// "60.0/10" for a record ("60.0ft/10" for a depth in feet, "60.0/10 k:65.0"
// with a "k:" line after it), "end 20.0" for a last depth with no minutes,
// "eof", "unreadable@<line>" (or "unreadable" without with_lines).
std::vector<std::string> records_of(FILE* file, bool with_lines = true)
{
    std::vector<std::string> results;
    for (int guard = 0; guard < 20; ++guard) {
        ProfileRecord record;
        int64_t line = -1;
        char buffer[64];
        switch (read_profile_record(file, record, line)) {
        case ProfileRecordResult::record:
            std::snprintf(buffer, sizeof buffer, "%.1f%s/%.9g", static_cast<double>(record.depth),
                          record.depth_in_feet ? "ft" : "", record.minutes);
            results.push_back(buffer);
            if (record.depth_moves_after) {
                std::snprintf(buffer, sizeof buffer, " k:%.1f%s", static_cast<double>(record.depth_after),
                              record.depth_after_in_feet ? "ft" : "");
                results.back() += buffer;
            }
            continue;
        case ProfileRecordResult::depth_at_end:
            std::snprintf(buffer, sizeof buffer, "end %.1f", static_cast<double>(record.depth));
            results.push_back(buffer);
            continue;
        case ProfileRecordResult::end_of_file:
            results.push_back("eof");
            return results;
        case ProfileRecordResult::unreadable:
            results.push_back(with_lines ? "unreadable@" + std::to_string(line) : "unreadable");
            return results;
        }
    }
    results.push_back("never ended");
    return results;
}

std::vector<std::string> read_all(const std::string& text)
{
    TextFile file(text);
    return records_of(file.get());
}

// What a replay reads from the file: the unit line's result and the units it
// leaves, from "yd" 0.5 ("name_and_factor m 0.3048"), then the records as
// records_of gives them, unless the file starts with no unit line and no
// record.
std::vector<std::string> read_profile(FILE* file, bool with_lines = true)
{
    static const char* const kResultNames[] = {"none", "name_only", "name_and_factor", "empty_file", "not_a_unit_line"};
    DepthUnits units = units_of("yd", 0.5f);
    const UnitLineResult unit_line = read_profile_units(file, units);
    char factor[32];
    std::snprintf(factor, sizeof factor, "%g", static_cast<double>(units.factor));
    std::vector<std::string> results {std::string(kResultNames[static_cast<int>(unit_line)]) + " " + units.name + " "
                                      + factor};
    if (unit_line != UnitLineResult::not_a_unit_line) {
        const std::vector<std::string> records = records_of(file, with_lines);
        results.insert(results.end(), records.begin(), records.end());
    }
    return results;
}

// A file as the program writes it for legs typed in metres.
std::string written_profile()
{
    TextFile file("");
    write_profile_units(file.get(), units_of("m", 0.3048f));
    write_profile_record(file.get(), 18.0f, 20, 1.0f);
    write_profile_record(file.get(), 6.0f, 6, 0.5f);
    return file.contents();
}

// The records follow the unit line, or start the file when there is none; a
// file the program wrote reads back as the legs it recorded.
TEST(ReadProfile, UnitLineThenRecords)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"no unit line", "60 10\n30 5\n", {"none yd 0.5", "60.0/10", "30.0/5", "eof"}},
        {"unit line", "u:m:0.3048\n60 10\n30 5\n", {"name_and_factor m 0.3048", "60.0/10", "30.0/5", "eof"}},
        {"unit line and records on one line",
         "u:m:0.3048 60 10 30 5",
         {"name_and_factor m 0.3048", "60.0/10", "30.0/5", "eof"}},
        {"empty file", "", {"empty_file yd 0.5", "eof"}},
        {"written by the program", written_profile(), {"name_and_factor m 0.3048", "18.0/20", "6.0/3", "eof"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFile file(c.text);
        EXPECT_EQ(read_profile(file.get()), c.expected);
    }
}

// Through a pipe, which cannot be rewound, a profile reads as the same text
// read from a file: the unit line, then every record (a pipe cannot tell the
// line of an unreadable record).
TEST(ReadProfile, PipeReadsExactlyLikeAFile)
{
    const std::string texts[] = {
        "60 10\n30 5\n", "u:m:0.3048\n18.3 10\n", "u60 10\n", "u::1\n60 10\n",
        "sixty 10\n",    "u:m\n60 10\n",          "",         "u:m:0.3048\n18.3 3.5\nk:24.4\n24.4 0.5\n105ft 1\n",
        "60 3\nk65\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        TextFile file(text);
        FILE* pipe = pipe_holding(text);
        ASSERT_NE(pipe, nullptr);
        EXPECT_EQ(read_profile(pipe, false), read_profile(file.get(), false));
        std::fclose(pipe);
    }
}

TEST(ReadProfileRecord, RecordsUntilTheEnd)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"one per line", "60 10\n30 5\n0 60\n", {"60.0/10", "30.0/5", "0.0/60", "eof"}},
        {"across lines", "60\n10 30\t5\n\n", {"60.0/10", "30.0/5", "eof"}},
        {"no final new line", "60 10", {"60.0/10", "eof"}},
        {"decimal depth, negative depth", "12.5 3\n-10 2\n", {"12.5/3", "-10.0/2", "eof"}},
        {"empty", "", {"eof"}},
        {"blank lines only", "\n \n\t\n", {"eof"}},
        {"depth with no minutes", "60 10\n20\n", {"60.0/10", "end 20.0", "eof"}},
        {"depth with no minutes, blanks after", "60 10\n20  \n\n", {"60.0/10", "end 20.0", "eof"}},
        {"text on the first line", "sixty 10\n", {"unreadable@1"}},
        {"text in place of a depth", "60 10\nabc 5\n30 5\n", {"60.0/10", "unreadable@2"}},
        {"text in place of minutes", "60 10\n\n30 x\n", {"60.0/10", "unreadable@3"}},
        {"text in place of minutes on the next line", "60 10\n30\nabc\n", {"60.0/10", "unreadable@3"}},
        {"text after blank lines", "60 10\n\n\n  junk\n", {"60.0/10", "unreadable@4"}},
        {"minutes beyond 16 bits",
         "60 40000\n60 -40000\n60 99999999999\n",
         {"60.0/32767", "60.0/-32768", "60.0/32767", "eof"}},
        {"minutes at the 16-bit limits", "60 32767\n60 -32768\n", {"60.0/32767", "60.0/-32768", "eof"}},
        {"whole minutes with a sign and leading zeros",
         "60 +5\n60 -0\n60 0007\n60 " + std::string(60, '0') + "12\n",
         {"60.0/5", "60.0/0", "60.0/7", "60.0/12", "eof"}},
        {"decimal minutes",
         "60 0.5\n60 2.25\n60 .5\n60 3.\n60 -1.5\n60 0.100000125\n",
         {"60.0/0.5", "60.0/2.25", "60.0/0.5", "60.0/3", "60.0/-1.5", "60.0/0.100000125", "eof"}},
        {"decimal minutes beyond 16 bits", "60 40000.5\n60 -99999.9\n", {"60.0/32767", "60.0/-32768", "eof"}},
        {"a point alone", "60 10\n30 .\n", {"60.0/10", "unreadable@2"}},
        {"two points", "60 10\n30 2.5.1\n", {"60.0/10", "unreadable@2"}},
        {"an exponent", "60 10\n30 1e2\n", {"60.0/10", "unreadable@2"}},
        {"not a number", "60 10\n30 nan\n30 inf\n", {"60.0/10", "unreadable@2"}},
        {"a depth in feet", "105ft 1\n32.5 2\n", {"105.0ft/1", "32.5/2", "eof"}},
        {"a depth with another suffix", "60 10\n30m 1\n", {"60.0/10", "unreadable@2"}},
        {"a depth with text after the suffix", "60 10\n30ftx 1\n", {"60.0/10", "unreadable@2"}},
        {"a depth-key line after a record",
         "60 3\nk:65\n65 7\n60 1 k:55ft\n",
         {"60.0/3 k:65.0", "65.0/7", "60.0/1 k:55.0ft", "eof"}},
        {"a depth-key line without a depth", "60 3\nk:\n65 7\n", {"unreadable@2"}},
        {"a depth-key line without its colon", "60 3\nk65\n", {"unreadable@2"}},
        {"a depth-key line before any record", "k:65\n60 3\n", {"unreadable@1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_all(c.text), c.expected);
    }
}

// The line of an unreadable record is counted in 64 bits: the record is
// read after more than 2^31 line ends.
TEST(ReadProfileRecord, LinesBeyondTwoToTheThirtyFirstAreCounted)
{
    constexpr uint64_t kNewlines = (uint64_t {1} << 31) + 4;
    FILE* file = generated_lines(kNewlines, "abc 10\n");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(fseeko(file, static_cast<off_t>(kNewlines), SEEK_SET), 0);
    ProfileRecord record;
    int64_t line = 0;
    EXPECT_EQ(read_profile_record(file, record, line), ProfileRecordResult::unreadable);
    EXPECT_EQ(line, static_cast<int64_t>(kNewlines) + 1);
    std::fclose(file);
}

TEST(RecordedMinutes, SamplesTimesPeriodTruncated)
{
    struct Case {
        int16_t samples;
        float period;
        int16_t expected;
    };
    const std::vector<Case> cases = {
        {2, 1.0f, 2}, {5, 0.5f, 2},  {4, 0.5f, 2},  {1, 0.5f, 0},         {0, 1.0f, 0},
        {3, 0.1f, 0}, {10, 0.1f, 1}, {7, 2.5f, 17}, {30000, 2.0f, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples << " samples of " << c.period << " min");
        EXPECT_EQ(recorded_minutes(c.samples, c.period), c.expected);
    }
}

TEST(WriteProfileRecord, DepthWithOneDecimalAndWholeMinutes)
{
    TextFile file("");
    write_profile_record(file.get(), 60.0f, 10, 1.0f);
    write_profile_record(file.get(), 12.34f, 2, 1.0f);
    write_profile_record(file.get(), 12.36f, 5, 0.5f);
    write_profile_record(file.get(), 0.05f, 1, 1.0f);
    write_profile_record(file.get(), -3.0f, 3, 1.0f);
    write_profile_record(file.get(), 18.288f, 20, 1.0f);
    EXPECT_EQ(file.contents(), "60.0 10\n12.3 2\n12.4 2\n0.1 1\n-3.0 3\n18.3 20\n");
}

}  // namespace
