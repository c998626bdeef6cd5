// tools/decosim-import on Subsurface's CSV profile export and on CSV files
// whose time column is in doubt, and the one-line summary it prints after an
// import (or not, with -q).

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::string IMPORT_TOOL = std::string(DECOSIM_SOURCE_DIR) + "/tools/decosim-import";

// The header of Subsurface's "CSV dive profile" export (xslt/xml2detailscsv.xslt
// in Subsurface's source), in metric and in imperial units.
const std::string kMetricHeader = "\"dive number\",\"date\",\"time\",\"sample time (min)\",\"sample depth (m)\","
                                  "\"sample temperature (C)\",\"sample pressure (bar)\",\"sample heartrate\"\n";
const std::string kImperialHeader = "\"dive number\",\"date\",\"time\",\"sample time (min)\",\"sample depth (ft)\","
                                    "\"sample temperature (F)\",\"sample pressure (psi)\",\"sample heartrate\"\n";

// Two dives in metres: dive 12 at 10:00, 29 minutes to 18 m (down in 2
// minutes, up from 25:00); dive 13 at 11:30, 4 minutes to 10.5 m.
const std::string kMetricDay = kMetricHeader
                               + "\"12\",\"2024-06-01\",\"10:00:00\",\"0:00\",\"0\",\"24\",\"200\",\"\"\n"
                                 "\"12\",\"2024-06-01\",\"10:00:00\",\"2:00\",\"18\",\"\",\"\",\"\"\n"
                                 "\"12\",\"2024-06-01\",\"10:00:00\",\"25:00\",\"18\",\"22\",\"\",\"\"\n"
                                 "\"12\",\"2024-06-01\",\"10:00:00\",\"29:00\",\"0\",\"\",\"150\",\"\"\n"
                                 "\"13\",\"2024-06-01\",\"11:30:00\",\"0:00\",\"0\",\"\",\"\",\"\"\n"
                                 "\"13\",\"2024-06-01\",\"11:30:00\",\"1:00\",\"10.5\",\"\",\"\",\"\"\n"
                                 "\"13\",\"2024-06-01\",\"11:30:00\",\"4:00\",\"0\",\"\",\"\",\"\"\n";

std::string repeated(const std::string& line, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

// Minute by minute: 0 to 9 m (4.5), 9 to 18 m (13.5), 23 minutes at 18 m,
// 18 m to the surface at 4.5 m a minute (15.75, 11.25, 6.75, 2.25); the
// surface from 10:29 to 11:30; then 0 to 10.5 m (5.25), 10.5 to 7 m (8.75),
// 7 to 3.5 m (5.25), 3.5 m to the surface (1.75).
const std::string kMetricDive12 = "4.5 1\n13.5 1\n" + repeated("18.0 1\n", 23) + "15.8 1\n11.2 1\n6.8 1\n2.2 1\n";
const std::string kMetricDive13 = "5.2 1\n8.8 1\n5.2 1\n1.8 1\n";
const std::string kMetricDayProfile = "u:m:0.3048\n" + kMetricDive12 + "0.0 61\n" + kMetricDive13;

// Two dives in feet, the second (numbered 2) written first: dive 1 at 09:00,
// 12 minutes to 60 ft; dive 2 at 10:00, 4 minutes to 33 ft.
const std::string kImperialDay = kImperialHeader
                                 + "\"2\",\"2024-06-01\",\"10:00:00\",\"0:00\",\"0\",\"80.6\",\"3000\",\"\"\n"
                                   "\"2\",\"2024-06-01\",\"10:00:00\",\"0:30\",\"33\",\"\",\"\",\"\"\n"
                                   "\"2\",\"2024-06-01\",\"10:00:00\",\"3:00\",\"33\",\"\",\"\",\"\"\n"
                                   "\"2\",\"2024-06-01\",\"10:00:00\",\"4:00\",\"0\",\"\",\"\",\"\"\n"
                                   "\"1\",\"2024-06-01\",\"09:00:00\",\"0:00\",\"0\",\"\",\"\",\"72\"\n"
                                   "\"1\",\"2024-06-01\",\"09:00:00\",\"1:00\",\"60\",\"\",\"\",\"\"\n"
                                   "\"1\",\"2024-06-01\",\"09:00:00\",\"10:00\",\"60\",\"\",\"\",\"\"\n"
                                   "\"1\",\"2024-06-01\",\"09:00:00\",\"12:00\",\"0\",\"\",\"\",\"\"\n";

// Dive 1: 0 to 60 ft (30), nine minutes at 60 ft, 60 to 30 ft (45) and 30 ft
// to the surface (15); the surface from 09:12 to 10:00; dive 2: 0 to 33 ft in
// half a minute and 33 ft for the other half (24.75), two minutes at 33 ft,
// 33 ft to the surface (16.5).
const std::string kImperialDayProfile = "u:ft:1.0000\n30.0 1\n" + repeated("60.0 1\n", 9)
                                        + "45.0 1\n15.0 1\n0.0 48\n24.8 1\n33.0 1\n33.0 1\n16.5 1\n";

struct Import {
    const char* what;
    const char* file_name;
    std::string contents;
    std::vector<std::string> options;
    std::string profile;
    std::string summary;  // the whole of standard error
};

std::vector<std::string> import_command(const std::string& source, const std::vector<std::string>& options)
{
    std::vector<std::string> command = {IMPORT_TOOL, source};
    command.insert(command.end(), options.begin(), options.end());
    return command;
}

// The export's sample time (M:SS into the dive) and depth in the unit of its
// header, a dive for each dive number, the dives in the order of their dates
// and times; and the summary of each import.
TEST(ImportSubsurfaceCsv, ReadsEachDiveByItsSampleTimeAndDepth)
{
    const Import imports[] = {
        {"two dives in metres", "day.csv", kMetricDay, {}, kMetricDayProfile,
         "decosim-import: 2 dives, 33 legs, 33 min, deepest 18.0 m, gas Air\n"},
        {"two dives in feet, written out of order", "day.csv", kImperialDay, {}, kImperialDayProfile,
         "decosim-import: 2 dives, 16 legs, 16 min, deepest 60.0 ft, gas Air\n"},
        {"--feet agrees with a header in feet", "day.csv", kImperialDay, {"--feet"}, kImperialDayProfile,
         "decosim-import: 2 dives, 16 legs, 16 min, deepest 60.0 ft, gas Air\n"},
        {"one dive picked by its number", "day.csv", kMetricDay, {"--dive", "13"}, "u:m:0.3048\n" + kMetricDive13,
         "decosim-import: 1 dive, 4 legs, 4 min, deepest 10.5 m, gas Air\n"},
        {"minutes past the hour, as M:SS and as H:MM:SS, replayed as ramps",
         "long.csv",
         kMetricHeader + "\"3\",\"2024-06-02\",\"08:00:00\",\"0:00\",\"0\",,,\n"
             "\"3\",\"2024-06-02\",\"08:00:00\",\"1:00\",\"30\",,,\n"
             "\"3\",\"2024-06-02\",\"08:00:00\",\"61:00\",\"30\",,,\n"
             "\"3\",\"2024-06-02\",\"08:00:00\",\"1:02:00\",\"0\",,,\n",
         {"--ramps"},
         "u:m:0.3048\nr:30.0 1\nr:30.0 60\nr:0.0 1\n",
         "decosim-import: 1 dive, 3 legs, 62 min, deepest 30.0 m, gas Air\n"},
    };
    for (const Import& import : imports) {
        SCOPED_TRACE(import.what);
        ScratchDirectory scratch;
        const CommandResult result
            = run_command(import_command(scratch.write(import.file_name, import.contents), import.options));
        EXPECT_EQ(result.status, 0) << result.error_output;
        EXPECT_EQ(result.output, import.profile);
        EXPECT_EQ(result.error_output, import.summary);
    }
}

// A CSV file whose time column may be a time of day, or that has several
// columns that could be the time, is refused, naming the columns; nothing is
// written.
TEST(ImportSubsurfaceCsv, RefusesATimeColumnInDoubt)
{
    struct Refusal {
        const char* what;
        std::string contents;
        std::string message;  // after "decosim-import: PATH"
    };
    const Refusal refusals[] = {
        {"a clock time beside a date",
         "date,time,depth (m)\n2024-06-01,10:00:00,0\n2024-06-01,10:00:20,3.5\n2024-06-01,10:29:00,0\n",
         ":1: the time column \"time\" is beside a date, so it is a time of day, not the time into the dive "
         "(columns found: \"date\", \"time\", \"depth (m)\")\n"},
        {"a column named for the clock", "Start time,Depth\n0:00,0\n0:20,3.5\n",
         ":1: the time column \"Start time\" is a time of day, not the time into the dive (columns found: "
         "\"Start time\", \"Depth\")\n"},
        {"a clock time alone, told by its first sample", "time,depth\n10:00:00,0\n10:00:20,3.5\n10:29:00,0\n",
         ":2: the first sample's time \"10:00:00\" in the column \"time\" is a time of day, not the time into the "
         "dive (columns found: \"time\", \"depth\")\n"},
        {"two candidate time columns", "time,dive time,depth\n10:00:00,0:00,0\n10:00:20,0:20,3.5\n",
         ":1: 2 columns could be the time into the dive (\"time\", \"dive time\"); leave one of them in the file\n"},
        {"Subsurface's export without a sample depth it can read",
         "\"dive number\",\"date\",\"time\",\"sample time (min)\",\"sample depth (fathoms)\"\n"
         "\"1\",\"2024-06-01\",\"10:00:00\",\"0:00\",\"0\"\n",
         ":1: a Subsurface CSV export without one \"sample depth (m)\" or \"sample depth (ft)\" column (columns "
         "found: \"dive number\", \"date\", \"time\", \"sample time (min)\", \"sample depth (fathoms)\")\n"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        ScratchDirectory scratch;
        const std::string source = scratch.write("log.csv", refusal.contents);
        const CommandResult result = run_command({IMPORT_TOOL, source, "-o", scratch.file("out.prof")});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.error_output, "decosim-import: " + source + refusal.message);
        EXPECT_EQ(scratch.names(), std::set<std::string> {"log.csv"});
    }
}

// The summary names the gases as decosim names them, in the order first
// breathed (the surface interval's air is not the dives' gas), gives the
// minutes of the records with one decimal where they are not whole, and the
// deepest sample rather than the deepest leg.
TEST(ImportSubsurfaceCsv, SummarisesTheDivesTheirGasesAndDepth)
{
    const std::string trimix_day
        = "<divelog><dives>"
          "<dive number='1' date='2024-06-01' time='09:00:00'>"
          "<cylinder o2='18%' he='45%'/><cylinder o2='50%'/><cylinder o2='100%'/>"
          "<event time='3:00 min' name='gaschange' cylinder='1'/><event time='4:00 min' name='gaschange' cylinder='2'/>"
          "<sample time='0:00 min' depth='0 m'/><sample time='1:00 min' depth='60.1 m'/>"
          "<sample time='2:00 min' depth='60.1 m'/><sample time='3:00 min' depth='21 m'/>"
          "<sample time='4:00 min' depth='6 m'/><sample time='6:00 min' depth='0 m'/></dive>"
          "<dive number='2' date='2024-06-01' time='12:00:00'><cylinder o2='32%'/>"
          "<sample time='0:00 min' depth='0 m'/><sample time='1:00 min' depth='10 m'/></dive>"
          "</dives></divelog>";
    const Import imports[] = {
        {"trimix and two deco gases, then a dive on nitrox", "day.ssrf", trimix_day, {}, "",
         "decosim-import: 2 dives, 7 legs, 7 min, deepest 60.1 m, gases Tx18/45 EAN50 EAN100 EAN32\n"},
        {"ramps of a dive of 20:40", "dive.csv", "time,depth\n0,0\n2:00,18.4\n18:00,18.4\n20:40,0\n", {"--ramps"},
         "", "decosim-import: 1 dive, 3 legs, 20.7 min, deepest 18.4 m, gas Air\n"},
        {"five-minute legs", "dive.csv", "time,depth\n0,0\n2:00,18.4\n18:00,18.4\n20:40,0\n",
         {"--minutes-per-leg", "5"}, "", "decosim-import: 1 dive, 5 legs, 25 min, deepest 18.4 m, gas Air\n"},
    };
    for (const Import& import : imports) {
        SCOPED_TRACE(import.what);
        ScratchDirectory scratch;
        const CommandResult result
            = run_command(import_command(scratch.write(import.file_name, import.contents), import.options));
        EXPECT_EQ(result.status, 0) << result.error_output;
        EXPECT_EQ(result.error_output, import.summary);
    }
}

// -q leaves the summary out and nothing else: the same profile, to standard
// output or to a file, and warnings still said.
TEST(ImportSubsurfaceCsv, QuietLeavesOutTheSummaryOnly)
{
    ScratchDirectory scratch;
    const std::string source = scratch.write("day.csv", kMetricDay);
    const CommandResult quiet = run_command({IMPORT_TOOL, "-q", source});
    EXPECT_EQ(quiet.status, 0) << quiet.error_output;
    EXPECT_EQ(quiet.output, kMetricDayProfile);
    EXPECT_EQ(quiet.error_output, "");

    const CommandResult to_file = run_command({IMPORT_TOOL, source, "-o", scratch.file("day.prof"), "-q"});
    EXPECT_EQ(to_file.status, 0) << to_file.error_output;
    EXPECT_EQ(to_file.output, "");
    EXPECT_EQ(to_file.error_output, "");
    EXPECT_EQ(scratch.read("day.prof"), kMetricDayProfile);

    const std::string xml = scratch.write(
        "dive.ssrf", "<divelog><dives><dive number='1'><sample time='0:00 min' depth='0 m'/>"
                     "<sample time='1:00 min' depth='10 m'/></dive></dives></divelog>");
    const CommandResult warned = run_command({IMPORT_TOOL, xml, "--feet", "-q"});
    EXPECT_EQ(warned.status, 0) << warned.error_output;
    EXPECT_EQ(warned.output, "u:m:0.3048\n5.0 1\n");
    EXPECT_EQ(warned.error_output, "decosim-import: " + xml
                                       + ": warning: --feet applies to CSV files only; a Subsurface file gives its "
                                         "own units\n");
}

}  // namespace
