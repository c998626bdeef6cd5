// The pieces of the headless modes that read and write text: plan legs,
// depth ladders, the models directories in their order, a model's
// description, and CSV cells.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "headless/plan_mode.h"
#include "headless/model_lookup.h"
#include "reports/ndl_table.h"
#include "reports/table_output.h"
#include "model/model_file.h"

namespace {

// Feeds text straight to the parsers and formatters, with no process started, and compares the
// filled structures, row counts, messages or bytes. Most tests walk a table of cases and name the
// failing one in the message. The plan and ladder parsers share this depth limit, which a depth
// may not pass.
constexpr double kMaxDepth = 10000.0;

TEST(PlanLegs, ReadDepthsAndMinutesInOrder)
{
    PlanLegs legs;
    char error[PLAN_ERROR_SIZE] = "";
    // One list covers the accepted forms: a plus sign, no digits on one side of the point (100.
    // and .5), a leg of zero minutes and a negative zero.
    ASSERT_TRUE(parse_plan_legs("130:25,20:2.5,0:0,+100.:.5,-0:15", kMaxDepth, legs, error)) << error;
    ASSERT_EQ(legs.count, 5);
    const float depths[] = {130.0f, 20.0f, 0.0f, 100.0f, 0.0f};
    const double minutes[] = {25.0, 2.5, 0.0, 0.5, 15.0};
    for (int i = 0; i < legs.count; ++i) {
        EXPECT_EQ(legs.leg[i].depth, depths[i]) << i;
        // -0.0f compares equal to 0.0f, so the depth check above cannot see a sign kept from
        // -0:15.
        EXPECT_FALSE(std::signbit(legs.leg[i].depth)) << i;
        EXPECT_EQ(legs.leg[i].minutes, minutes[i]) << i;
    }
    // Numbers of no other form: exponents, hexadecimal, blanks, infinity.
    for (const char* text : {"1e2:15", "100:1.5e1", "0x20:5", "20:0x5", " 20:5", "20 :5", "20:5 ", "inf:5", "20:nan"})
        EXPECT_FALSE(parse_plan_legs(text, kMaxDepth, legs, error)) << text;

    // Both sides of the limit: i runs from 0 to MAX_PLAN_LEGS inclusive, which makes 101 legs, one
    // too many. Cutting at the last comma then leaves exactly 100, which must be read.
    std::string many;
    for (int i = 0; i <= MAX_PLAN_LEGS; ++i)
        many += (i == 0 ? "" : ",") + std::string("10:1");
    EXPECT_FALSE(parse_plan_legs(many.c_str(), kMaxDepth, legs, error));
    EXPECT_STREQ(error, "more than 100 legs");
    many = many.substr(0, many.rfind(','));
    EXPECT_TRUE(parse_plan_legs(many.c_str(), kMaxDepth, legs, error)) << error;
    EXPECT_EQ(legs.count, MAX_PLAN_LEGS);
}

TEST(DepthLadders, CountTheirDepthsIncludingTheLast)
{
    struct Case {
        const char* text;
        int rows;  // 0: refused
    };
    // Both ends count, so 0:200:20 has 200 / 20 + 1 = 11 rows. A last step that would pass the end
    // is dropped: 10:19:10 keeps only 10. 0:9999:1 fills the limit of 10000 rows, and 0:10000:1
    // would need 10001.
    const Case cases[] = {
        {"0:200:20", 11},    {"10:190:10", 19},   {"10:11:0.1", 11}, {"10:10:5", 1},
        {"10:19:10", 1},     {"0:9999:1", 10000}, {"0:10000:1", 0},  {"0.5:2:0.25", 7},
        {"10:20:1e-300", 0}, {"nan:20:1", 0},     {"10:20:inf", 0},  {" 10:20:1", 0},
        {"0x10:20:1", 0},    {"10:2e1:1", 0},     {"10:20:1 ", 0},   {"-0:1:0.5", 3},
        // Steps finer than the four decimals of the depths shown.
        {"100:100.00003:0.00001", 0}, {"100:100.0003:0.0001", 4}, {"0:1:0.00009", 0},
    };
    for (const Case& c : cases) {
        DepthLadder ladder {};
        char error[LADDER_ERROR_SIZE] = "";
        const bool read = parse_depth_ladder(c.text, kMaxDepth, ladder, error);
        EXPECT_EQ(read, c.rows > 0) << c.text << ": " << error;
        if (read) {
            EXPECT_EQ(ladder.row_count, c.rows) << c.text;
            // Rows are numbered from 0. The 1e-9 leaves room for the rounding of steps such as
            // 0.1, which binary fractions cannot hold exactly.
            EXPECT_LE(ladder_depth(ladder, ladder.row_count - 1), ladder.to + 1e-9) << c.text;
        }
    }
    // The argument is the number of units in a foot. Metres get round depths of their own, 3 + 18
    // x 3 = 57, instead of 10 ft converted to 3.048.
    const DepthLadder metres = default_ladder(0.3048f);
    EXPECT_EQ(metres.row_count, 19);
    EXPECT_EQ(ladder_depth(metres, 0), 3.0);
    EXPECT_EQ(ladder_depth(metres, 18), 57.0);
    const DepthLadder yards = default_ladder(1.0f / 3.0f);
    EXPECT_EQ(yards.row_count, 19);
    // The expected value repeats the float division, because 10.0 / 3.0 in double would differ in
    // its last digits and fail the exact comparison.
    EXPECT_EQ(ladder_depth(yards, 0), 10.0 * (1.0f / 3.0f));
}

TEST(ModelDirectories, UserDirectoryFirstThenInstalledThenSourceTree)
{
    struct Case {
        const char* name;
        ModelPlaces places;
        std::vector<std::string> expected;
    };
    // The places are given in another order than they are searched: in the first case the fourth
    // entry comes before the third. A null entry adds no directory.
    const Case cases[] = {
        {"XDG_DATA_HOME, an installation elsewhere",
         {"/data", "/home/u", "/usr/local/share/decosim/models", "/usr/share/decosim/models", nullptr},
         {"/data/decosim/models", "/usr/share/decosim/models", "/usr/local/share/decosim/models"}},
        {"HOME, from the build directory",
         {nullptr, "/home/u", "/usr/local/share/decosim/models", nullptr, "/src/models"},
         {"/home/u/.local/share/decosim/models", "/usr/local/share/decosim/models", "/src/models"}},
        {"a relative XDG_DATA_HOME is ignored",
         {"data", "/home/u", "/opt/models", nullptr, nullptr},
         {"/home/u/.local/share/decosim/models", "/opt/models"}},
        {"an empty XDG_DATA_HOME is ignored",
         {"", "/home/u", nullptr, nullptr, nullptr},
         {"/home/u/.local/share/decosim/models"}},
        {"neither", {nullptr, nullptr, "/opt/models", nullptr, nullptr}, {"/opt/models"}},
        {"the same directory once", {nullptr, nullptr, "/opt/models", "/opt/models", nullptr}, {"/opt/models"}},
    };
    for (const Case& c : cases) {
        ModelDirectories directories;
        model_directories(c.places, directories);
        std::vector<std::string> found;
        for (int i = 0; i < directories.count; ++i)
            found.push_back(directories.path[i]);
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

TEST(ModelDescription, IsTheFirstLineOfTheLeadingComment)
{
    struct Case {
        const char* file;
        const char* description;
    };
    // A setting line such as s:0.5 may stand before the comment, but a compartment line ends the
    // search. Blanks and a carriage return around the text are trimmed.
    const Case cases[] = {
        {"# Workman 1965.\n# Source: ...\n5 104\n", "Workman 1965."},
        {"s:0.5\n# Half-minute model\n5 104\n", "Half-minute model"},
        {"\n   #   Spaced out  \t\r\n5 104\n", "Spaced out"},
        {"#\n#\n# After empty comment lines\n", "After empty comment lines"},
        {"5 104\n# A comment after the first compartment\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string text = c.file;
        // The extra byte is the string's terminating null; it keeps the size above zero for the
        // empty case, since fmemopen may refuse a size of zero. The stream reads from text itself,
        // which must outlive it.
        FILE* file = fmemopen(const_cast<char*>(text.data()), text.size() + 1, "r");
        ASSERT_NE(file, nullptr);
        char description[MODEL_DESCRIPTION_SIZE];
        read_model_description(file, description);
        std::fclose(file);
        EXPECT_STREQ(description, c.description) << c.file;
    }
}

TEST(TableOutput, CsvQuotesWhatWouldSplitACell)
{
    char buffer[256] = {};
    FILE* out = fmemopen(buffer, sizeof buffer, "w");
    ASSERT_NE(out, nullptr);
    const OutputColumn columns[] = {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}, {"f", 1}};
    const TableOutput output {out, true, columns, 6};
    // A comma, a quote, a leading blank or a line break puts the cell in quotes, and inner quotes
    // are doubled. The empty cell stays bare, leaving two commas side by side.
    const char* cells[] = {"plain", "one, two", "say \"hi\"", " padded", "", "two\nlines"};
    write_table_row(output, cells);
    // Closing flushes the stream; before that the row may not have reached buffer.
    std::fclose(out);
    EXPECT_STREQ(buffer, "plain,\"one, two\",\"say \"\"hi\"\"\",\" padded\",,\"two\nlines\"\n");
}

}  // namespace
