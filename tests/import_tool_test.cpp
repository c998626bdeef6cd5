// tools/decosim-import on small dive logs written here in each form it reads
// (UDDF, Subsurface XML, CSV): the profiles it writes, the files it refuses,
// and imported dives replayed by the program itself.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

const std::string SOURCE_DIR = DECOSIM_SOURCE_DIR;
const std::string IMPORT_TOOL = SOURCE_DIR + "/tools/decosim-import";

// Whether standard error holds the summary of a successful import and
// nothing else (tests/import_subsurface_csv_test.cpp pins its figures).
bool is_summary_only(const std::string& error_output)
{
    static const std::regex summary("decosim-import: [0-9]+ dives?, [0-9]+ legs?, [0-9.]+ min, deepest [0-9.]+ "
                                    "(m|ft), (gas|gases) (Air|EAN[0-9.]+|Tx[0-9.]+/[0-9.]+)( (Air|EAN[0-9.]+|"
                                    "Tx[0-9.]+/[0-9.]+))*\n");
    return std::regex_match(error_output, summary);
}

// A UDDF day of two air dives, written out of order: dive 8 (11:30, 12 m)
// before dive 7 (10:00, 30 m). Dive 7 descends in 2 minutes, stays at 30 m
// until 10:00 into the dive and ascends in 5 minutes (15 minutes in all);
// dive 8 descends in one minute, stays at 12 m until 5:00 and ascends in 1:30.
const std::string kUddfDay = R"(<?xml version="1.0" encoding="utf-8"?>
<uddf xmlns="http://www.streit.cc/uddf/3.2/" version="3.2.0">
  <gasdefinitions>
    <mix id="air"><name>air</name><o2>0.21</o2><he>0.0</he></mix>
  </gasdefinitions>
  <profiledata>
    <repetitiongroup id="day">
      <dive id="second">
        <informationbeforedive>
          <divenumber>8</divenumber>
          <datetime>2024-06-01T11:30:00</datetime>
        </informationbeforedive>
        <samples>
          <waypoint><divetime>0</divetime><depth>0.0</depth><switchmix ref="air"/></waypoint>
          <waypoint><divetime>60</divetime><depth>12.0</depth></waypoint>
          <waypoint><divetime>300</divetime><depth>12.0</depth></waypoint>
          <waypoint><divetime>390</divetime><depth>0.0</depth></waypoint>
        </samples>
      </dive>
      <dive id="first">
        <informationbeforedive>
          <divenumber>7</divenumber>
          <datetime>2024-06-01T10:00:00</datetime>
        </informationbeforedive>
        <tankdata><link ref="air"/></tankdata>
        <samples>
          <waypoint><divetime>0</divetime><depth>0.0</depth></waypoint>
          <waypoint><divetime>120</divetime><depth>30.0</depth></waypoint>
          <waypoint><divetime>600</divetime><depth>30.0</depth></waypoint>
          <waypoint><divetime>900</divetime><depth>0.0</depth></waypoint>
        </samples>
      </dive>
    </repetitiongroup>
  </profiledata>
</uddf>
)";

// Minute by minute: the descent (7.5 and 22.5 m), eight minutes at 30 m, the
// ascent (27, 21, 15, 9, 3 m); 75 minutes at the surface (10:15 to 11:30);
// then dive 8: 6 m, four minutes at 12 m, 12 to 4 m (8 m), and half a minute
// from 4 m to the surface in the last minute (1 m).
const std::string kDive7Records = "7.5 1\n22.5 1\n30.0 1\n30.0 1\n30.0 1\n30.0 1\n30.0 1\n30.0 1\n30.0 1\n30.0 1\n"
                                  "27.0 1\n21.0 1\n15.0 1\n9.0 1\n3.0 1\n";
const std::string kDive8Records = "6.0 1\n12.0 1\n12.0 1\n12.0 1\n12.0 1\n8.0 1\n1.0 1\n";

// One EAN32 dive of 6:30 to 12 m, numbered by its position only.
const std::string kUddfNitrox = R"(<uddf version="3.2.0">
<gasdefinitions><mix id="m32"><o2>0.32</o2></mix></gasdefinitions>
<profiledata><repetitiongroup id="g"><dive id="d">
<tankdata><link ref="m32"/></tankdata>
<samples>
<waypoint><divetime>0</divetime><depth>0</depth></waypoint>
<waypoint><divetime>60</divetime><depth>12</depth></waypoint>
<waypoint><divetime>300</divetime><depth>12</depth></waypoint>
<waypoint><divetime>390</divetime><depth>0</depth></waypoint>
</samples></dive></repetitiongroup></profiledata></uddf>
)";

// Subsurface, today's form: a dive logged in feet on EAN32 with a switch to
// EAN50 at 6:00, and a second dive computer whose samples are not used.
const std::string kSubsurfaceFeet = R"(<divelog program='subsurface' version='3'>
<settings><divecomputerid model='A' deviceid='1'/></settings>
<dives>
<trip date='2024-06-01' time='08:00:00' location='Reef'>
<dive number='41' date='2024-06-01' time='09:00:00' duration='10:00 min'>
  <cylinder size='11.1 l' workpressure='207.0 bar' description='AL80' o2='32.0%' />
  <cylinder size='5.0 l' description='deco' o2='50.0%' />
  <divecomputer model='A'>
  <depth max='60.0 ft' />
  <event time='6:00 min' type='25' name='gaschange' cylinder='1' />
  <sample time='0:00 min' depth='0.0 ft' />
  <sample time='2:00 min' depth='60.0 ft' />
  <sample time='8:00 min' depth='60.0 ft' />
  <sample time='10:00 min' depth='0.0 ft' />
  </divecomputer>
  <divecomputer model='B'>
  <sample time='0:00 min' depth='99.0 ft' />
  </divecomputer>
</dive>
</trip>
</dives>
</divelog>
)";

// The same dive on air.
const std::string kSubsurfaceFeetAir = R"(<divelog program='subsurface' version='3'>
<dives>
<dive number='41' date='2024-06-01' time='09:00:00' duration='10:00 min'>
  <cylinder size='11.1 l' workpressure='207.0 bar' description='AL80' />
  <divecomputer model='A'>
  <sample time='0:00 min' depth='0.0 ft' />
  <sample time='2:00 min' depth='60.0 ft' />
  <sample time='8:00 min' depth='60.0 ft' />
  <sample time='10:00 min' depth='0.0 ft' />
  </divecomputer>
</dive>
</dives>
</divelog>
)";

// Subsurface, the older form: samples with <time> and <depth> elements, in
// metres without a unit, two dives on air 70 minutes apart.
const std::string kSubsurfaceOld = R"(<dives>
<dive number='1' date='2023-09-02' time='14:00:00'>
<gasmix><o2>21.0%</o2></gasmix>
<sample><time>0:00</time><depth>0.0</depth></sample>
<sample><time>1:00</time><depth>6.0</depth></sample>
<sample><time>3:00</time><depth>6.0</depth></sample>
<sample><time>4:00</time><depth>0.0</depth></sample>
</dive>
<dive number='2' date='2023-09-02' time='15:10:00'>
<sample><time>0:00</time><depth>0.0</depth></sample>
<sample><time>2:00</time><depth>10.0</depth></sample>
</dive>
</dives>
)";

// A trimix dive with two decompression gases, in UDDF: on 18/45 from the
// start, down to 40 m in 2 minutes, 40 m until 10:00, up to 22 m at 12:00 and
// EAN50 there (a leg's boundary), 22 m until 13:00, up to 6 m at 15:30 and
// oxygen there (inside the 16th minute), 6 m until 20:00, out at 21:00.
const std::string kUddfTrimix = R"(<uddf version="3.2.0">
<gasdefinitions>
<mix id="tx"><o2>0.18</o2><he>0.45</he></mix>
<mix id="ean50"><o2>0.50</o2></mix>
<mix id="o2"><o2>1.0</o2></mix>
</gasdefinitions>
<profiledata><repetitiongroup id="g"><dive id="d">
<samples>
<waypoint><divetime>0</divetime><depth>0</depth><switchmix ref="tx"/></waypoint>
<waypoint><divetime>120</divetime><depth>40</depth></waypoint>
<waypoint><divetime>600</divetime><depth>40</depth></waypoint>
<waypoint><divetime>720</divetime><depth>22</depth><switchmix ref="ean50"/></waypoint>
<waypoint><divetime>780</divetime><depth>22</depth></waypoint>
<waypoint><divetime>930</divetime><depth>6</depth><switchmix ref="o2"/></waypoint>
<waypoint><divetime>1200</divetime><depth>6</depth></waypoint>
<waypoint><divetime>1260</divetime><depth>0</depth></waypoint>
</samples></dive></repetitiongroup></profiledata></uddf>
)";

// Minute by minute to 12:00, on 18/45: the descent (10, 30 m), eight minutes
// at 40 m, the ascent (35.5, 26.5 m).
const std::string kTrimixBottomRecords = "x:18/45\n10.0 1\n30.0 1\n40.0 1\n40.0 1\n40.0 1\n40.0 1\n40.0 1\n40.0 1\n"
                                         "40.0 1\n40.0 1\n35.5 1\n26.5 1\nx:50\n";

// The same dive in Subsurface, its gas changes events of their own: a change
// to the gas breathed at 5:00, EAN50 at 12:00, and oxygen at 14:30, inside the
// ascent from 22 m (13:00) to 6 m (15:30), at 12.4 m.
const std::string kSubsurfaceTrimix = R"(<divelog program='subsurface' version='3'>
<dives>
<dive number='12' date='2024-06-01' time='09:00:00'>
  <cylinder o2='18.0%' he='45.0%' />
  <cylinder o2='50.0%' />
  <cylinder o2='100.0%' />
  <divecomputer>
  <event time='5:00 min' name='gaschange' cylinder='0' />
  <event time='12:00 min' name='gaschange' cylinder='1' />
  <event time='14:30 min' name='gaschange' cylinder='2' />
  <sample time='0:00 min' depth='0.0 m' />
  <sample time='2:00 min' depth='40.0 m' />
  <sample time='10:00 min' depth='40.0 m' />
  <sample time='12:00 min' depth='22.0 m' />
  <sample time='13:00 min' depth='22.0 m' />
  <sample time='15:30 min' depth='6.0 m' />
  <sample time='20:00 min' depth='6.0 m' />
  <sample time='21:00 min' depth='0.0 m' />
  </divecomputer>
</dive>
</dives>
</divelog>
)";

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

struct Import {
    const char* what;
    const char* file_name;
    std::string contents;
    std::vector<std::string> options;
    std::string profile;  // expected, byte for byte
    const char* warning;  // part of standard error, or "" for none
};

TEST(ImportTool, WritesProfilesFromEveryForm)
{
    const Import imports[] = {
        {"a UDDF day, dives in order of start, the surface interval between them",
         "day.uddf",
         kUddfDay,
         {},
         "u:m:0.3048\n" + kDive7Records + "0.0 75\n" + kDive8Records,
         ""},
        {"--dive picks a dive by its number",
         "day.uddf",
         kUddfDay,
         {"--dive", "8"},
         "u:m:0.3048\n" + kDive8Records,
         ""},
        {"--dive picks a dive by its position when no dive has that number, five-minute legs",
         "day.uddf",
         kUddfDay,
         {"--dive", "2", "--minutes-per-leg", "5"},
         // 0 to 5 min: 2 min of descent (mean 15 m) and 3 at 30 m; then 30 m; then the ascent.
         "u:m:0.3048\n24.0 5\n30.0 5\n15.0 5\n",
         ""},
        // One gas throughout: the profile of the tool before it carried gas
        // switches, byte for byte; a day on nitrox breathes it in the surface
        // interval too.
        {"a UDDF nitrox dive", "ean32.uddf", kUddfNitrox, {}, "u:m:0.3048\nx:32\n" + kDive8Records, ""},
        {"a UDDF nitrox dive with --ramps", "ean32.uddf", kUddfNitrox, {"--ramps"},
         "u:m:0.3048\nx:32\nr:12.0 1\nr:12.0 4\nr:0.0 1.5\n", ""},
        {"a UDDF day on nitrox", "day32.uddf", replaced(kUddfDay, "<o2>0.21</o2>", "<o2>0.32</o2>"), {},
         "u:m:0.3048\nx:32\n" + kDive7Records + "0.0 75\n" + kDive8Records, ""},
        {"a switch to a mix of the gas breathed writes nothing", "ean32.uddf",
         replaced(replaced(kUddfNitrox, "</gasdefinitions>", "<mix id='again'><o2>0.320</o2></mix></gasdefinitions>"),
                  "<depth>12</depth></waypoint>\n<waypoint><divetime>300",
                  "<depth>12</depth><switchmix ref='again'/></waypoint>\n<waypoint><divetime>300"),
         {},
         "u:m:0.3048\nx:32\n" + kDive8Records,
         ""},
        // Gas switches: an x: line before the first record on the new gas; a
        // leg or a ramp the switch falls within split there.
        {"a UDDF trimix dive, a switch on a leg's boundary and one inside a minute",
         "trimix.uddf",
         kUddfTrimix,
         {},
         // From 12:00 on EAN50: 22 m, the ascent from 22 m (18.8, 12.4 m), the
         // half minute from 9.2 to 6 m, oxygen from 15:30 at 6 m.
         "u:m:0.3048\n" + kTrimixBottomRecords
             + "22.0 1\n18.8 1\n12.4 1\n7.6 0.5\nx:100\n6.0 0.5\n6.0 1\n6.0 1\n6.0 1\n6.0 1\n3.0 1\n",
         ""},
        {"a UDDF trimix dive with --ramps: each switch at a sample",
         "trimix.uddf",
         kUddfTrimix,
         {"--ramps"},
         "u:m:0.3048\nx:18/45\nr:40.0 2\nr:40.0 8\nr:22.0 2\nx:50\nr:22.0 1\nr:6.0 2.5\nx:100\nr:6.0 4.5\nr:0.0 1\n",
         ""},
        {"a Subsurface trimix dive, oxygen inside a minute and inside a sample interval",
         "trimix.ssrf",
         kSubsurfaceTrimix,
         {},
         // The 15th minute: 15.6 to 12.4 m before 14:30, 12.4 to 9.2 m after.
         "u:m:0.3048\n" + kTrimixBottomRecords
             + "22.0 1\n18.8 1\n14.0 0.5\nx:100\n10.8 0.5\n6.8 1\n6.0 1\n6.0 1\n6.0 1\n6.0 1\n3.0 1\n",
         ""},
        {"a Subsurface trimix dive with --ramps: the ramp to 6 m split at 12.4 m",
         "trimix.ssrf",
         kSubsurfaceTrimix,
         {"--ramps"},
         "u:m:0.3048\nx:18/45\nr:40.0 2\nr:40.0 8\nr:22.0 2\nx:50\nr:22.0 1\nr:12.4 1.5\nx:100\nr:6.0 1\n"
         "r:6.0 4.5\nr:0.0 1\n",
         ""},
        {"five-minute legs: a switch inside a leg splits it",
         "trimix.uddf",
         kUddfTrimix,
         {"--minutes-per-leg", "5"},
         // 10:00 to 12:00 at 31 m; 12:00 to 15:00 at 17.733 m (a minute at 22 m,
         // two from 22 to 9.2 m); 15:00 to 15:30 at 7.6 m; 15:30 to 20:00 at
         // 6 m; the last leg the ascent from 6 m in its first minute.
         "u:m:0.3048\nx:18/45\n32.0 5\n40.0 5\n31.0 2\nx:50\n17.7 3\n7.6 0.5\nx:100\n6.0 4.5\n0.6 5\n",
         ""},
        {"--ramps: every sample a ramp from the one before, the surface interval to the second",
         "day.uddf",
         kUddfDay,
         {"--ramps"},
         "u:m:0.3048\nr:30.0 2\nr:30.0 8\nr:0.0 5\n0.0 75\nr:12.0 1\nr:12.0 4\nr:0.0 1.5\n",
         ""},
        {"--ramps in feet, the ramp split at the switch to EAN50", "dives.ssrf", kSubsurfaceFeet, {"--ramps"},
         "u:ft:1.0000\nx:32\nr:60.0 2\nr:60.0 4\nx:50\nr:60.0 2\nr:0.0 2\n", ""},
        {"--ramps from CSV: the first sample reached from the surface at 0:00, depths to the millimetre",
         "dive.csv",
         "time,depth\n0:10,1.2345\n0:20,2.5\n0:20,4\n1:30,0\n",
         {"--ramps"},
         "u:m:0.3048\nr:1.234 0.1666666667\nr:2.5 0.1666666667\nr:4.0 0\nr:0.0 1.1666666667\n",
         ""},
        {"Subsurface in feet, a switch to EAN50 on a leg's boundary",
         "dives.ssrf",
         kSubsurfaceFeet,
         {},
         "u:ft:1.0000\nx:32\n15.0 1\n45.0 1\n60.0 1\n60.0 1\n60.0 1\n60.0 1\nx:50\n60.0 1\n60.0 1\n45.0 1\n15.0 1\n",
         ""},
        {"Subsurface, the older form, two dives",
         "old.xml",
         kSubsurfaceOld,
         {},
         "u:m:0.3048\n3.0 1\n6.0 1\n6.0 1\n3.0 1\n0.0 66\n2.5 1\n7.5 1\n",
         ""},
        {"a gas for each dive, the surface interval on air",
         "two-gases.ssrf",
         "<divelog><dives>"
         "<dive number='1' date='2024-01-01' time='09:00:00'><cylinder o2='36%'/>"
         "<sample time='0:00 min' depth='10 m'/><sample time='1:00 min' depth='10 m'/></dive>"
         "<dive number='2' date='2024-01-01' time='10:00:00'><cylinder o2='28%'/>"
         "<sample time='0:00 min' depth='10 m'/><sample time='1:00 min' depth='10 m'/></dive>"
         "</dives></divelog>",
         {},
         "u:m:0.3048\nx:36\n10.0 1\nx:21\n0.0 59\nx:28\n10.0 1\n",
         ""},
        {"Subsurface: a gas change inside a sample, before the sample's time",
         "inside.ssrf",
         "<divelog><dives><dive number='5'><cylinder o2='32%'/><cylinder o2='50%'/>\n"
         "<sample><time>0:00</time><depth>0</depth></sample>\n"
         "<sample><event name='gaschange' cylinder='1'/><time>1:00</time><depth>10</depth></sample>\n"
         "<sample><time>2:00</time><depth>10</depth></sample>\n</dive></dives></divelog>",
         {},
         "u:m:0.3048\nx:32\n5.0 1\nx:50\n10.0 1\n",
         ""},
        {"numbers with a sign, a point without a fraction, a fraction without a whole part",
         "signs.csv",
         "time,depth\n+0,-0.2\n60.,+.6\n",
         {},
         "u:m:0.3048\n0.3 1\n",
         ""},
        {"CSV: seconds and M:SS, feet from the header, other columns ignored",
         "dive.csv",
         "Time (s),Depth (ft),Temperature (C)\n0,0,20\n30,30,20\n1:30,60,19\n150,0,19\n",
         {},
         // 0-60 s: 0 to 30 ft and 30 to 45 ft (26.25); 60-120 s: 45 to 60 to 30 ft (48.75); then 30 to 0 ft in 30 s.
         "u:ft:1.0000\n26.2 1\n48.8 1\n7.5 1\n",
         ""},
        {"CSV with semicolons, decimal commas and --feet",
         "dive.txt",
         "time;depth\n0;0\n60;10,5\n\n120;0\n",
         {"--feet"},
         "u:ft:1.0000\n5.2 1\n5.2 1\n",
         ""},
        {"CSV in minutes and metres",
         "minutes.csv",
         "Dive time [min]\tDepth [m]\n0\t0\n1\t18\n2\t18\n",
         {},
         "u:m:0.3048\n9.0 1\n18.0 1\n",
         ""},
    };
    for (const Import& import : imports) {
        SCOPED_TRACE(import.what);
        ScratchDirectory scratch;
        const std::string source = scratch.write(import.file_name, import.contents);
        const std::string profile = scratch.file("out.prof");
        std::vector<std::string> command = {IMPORT_TOOL, source, "-o", profile};
        command.insert(command.end(), import.options.begin(), import.options.end());
        const CommandResult result = run_command(command);
        EXPECT_EQ(result.status, 0) << result.error_output;
        EXPECT_EQ(scratch.read("out.prof"), import.profile);
        if (*import.warning == '\0') {
            EXPECT_TRUE(is_summary_only(result.error_output)) << result.error_output;
        } else {
            EXPECT_NE(result.error_output.find(source + ": warning: " + import.warning), std::string::npos)
                << result.error_output;
        }
    }

    // Without -o the profile goes to standard output.
    ScratchDirectory scratch;
    const CommandResult result = run_command({IMPORT_TOOL, scratch.write("day.uddf", kUddfDay)});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, imports[0].profile);
}

// The x: line of each kind of gas, first and switched to: a dive at 10 m on
// the first cylinder for a minute, then on the second.
TEST(ImportTool, WritesEachGasAsTheProfileHoldsIt)
{
    struct GasLines {
        const char* first;   // the attributes of the first cylinder
        const char* second;  // and of the second
        const char* first_line;
        const char* switch_line;
    };
    const GasLines cases[] = {
        {"o2='20.9%'", "o2='21%'", "", ""},  // air writes nothing, and is one gas however written
        {"", "o2='32%'", "", "x:32\n"},
        {"o2='0.32'", "o2='32.0%'", "x:32\n", ""},
        {"o2='32.5%'", "o2='100%' he='0%'", "x:32.5\n", "x:100\n"},
        {"o2='18%' he='45%'", "o2='21%' he='35%'", "x:18/45\n", "x:21/35\n"},
        {"o2='10%' he='70%'", "o2='10%' he='70.0%'", "x:10/70\n", ""},
        {"o2='18%'", "o2='21%'", "x:18/0\n", "x:21\n"},  // less oxygen than air without helium
    };
    for (const GasLines& gases : cases) {
        SCOPED_TRACE(std::string(gases.first) + " then " + gases.second);
        ScratchDirectory scratch;
        const std::string source = scratch.write(
            "gases.ssrf", std::string("<divelog><dives><dive number='1'><cylinder ") + gases.first + "/><cylinder "
                              + gases.second + "/><event time='1:00 min' name='gaschange' cylinder='1'/>"
                              + "<sample time='0:00 min' depth='10 m'/><sample time='2:00 min' depth='10 m'/>"
                              + "</dive></dives></divelog>");
        const CommandResult result = run_command({IMPORT_TOOL, source});
        EXPECT_EQ(result.status, 0) << result.error_output;
        EXPECT_TRUE(is_summary_only(result.error_output)) << result.error_output;
        EXPECT_EQ(result.output,
                  std::string("u:m:0.3048\n") + gases.first_line + "10.0 1\n" + gases.switch_line + "10.0 1\n");
    }
}

struct Refusal {
    const char* what;
    const char* file_name;
    std::string contents;
    const char* where;   // what follows the file name: ":LINE: " or ": "
    const char* reason;  // part of the message
};

std::vector<std::string> directory_entries(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each refusal names the file and the line, ends with status 1 and leaves the
// profile named by -o as it was, with no temporary file beside it.
TEST(ImportTool, RefusesFilesItCannotImport)
{
    const std::string subsurface_start = "<divelog program='subsurface' version='3'>\n<dives>\n<dive number='1'>\n";
    const std::string subsurface_end = "</dive>\n</dives>\n</divelog>\n";
    const Refusal refusals[] = {
        {"neither XML nor CSV", "notes.txt", "Nice dive, saw a turtle.\n",
         ":1: ", "neither XML nor a CSV header naming a time column and a depth column"},
        {"an empty file", "empty.csv", "", ":1: ", "neither XML nor a CSV header"},
        {"XML cut short", "cut.uddf", kUddfDay.substr(0, kUddfDay.find("<waypoint><divetime>300")),
         ":16: ", "not well-formed XML (no element found"},
        {"a .xml file that is not XML", "log.xml", "time,depth\n0,0\n", ":1: ", "not well-formed XML"},
        {"XML of another kind", "page.xml", "<html><body/></html>",
         ":1: ", "the root element <html> is neither <uddf> (UDDF) nor <divelog> (Subsurface)"},
        {"entity declarations", "bomb.xml", "<!DOCTYPE divelog [<!ENTITY a \"aaaaaaaaaa\">]>\n<divelog/>\n",
         ":1: ", "declares an entity"},
        {"no dives", "empty.uddf", "<uddf version='3.2.0'><profiledata/></uddf>", ": ", "no dives"},
        {"a dive without samples", "nosamples.ssrf", subsurface_start + subsurface_end,
         ":3: ", "dive 1 has no samples"},
        {"a UDDF waypoint without depth", "nodepth.uddf",
         "<uddf><profiledata><repetitiongroup><dive>\n<samples>\n<waypoint><divetime>0</divetime><depth>0</depth>"
         "</waypoint>\n<waypoint><divetime>60</divetime></waypoint>\n</samples></dive></repetitiongroup></profiledata>"
         "</uddf>",
         ":4: ", "<waypoint> without <depth>"},
        {"a Subsurface sample without depth", "nodepth.ssrf",
         subsurface_start + "<sample time='0:00 min' depth='0.0 m' />\n<sample time='0:10 min' />\n" + subsurface_end,
         ":5: ", "<sample> without a depth"},
        {"a CSV sample without depth", "nodepth.csv", "time,depth\n0,0\n10,\n", ":3: ", "a sample without a depth"},
        {"times going backwards", "backwards.ssrf",
         subsurface_start + "<sample time='1:00 min' depth='5.0 m' />\n<sample time='0:50 min' depth='6.0 m' />\n"
             + subsurface_end,
         ":5: ", "the sample time 50 s goes back before the sample before it (60 s)"},
        {"a negative depth", "negative.csv", "time,depth\n0,0\n10,-2.5\n",
         ":3: ", "the depth -2.5 m is negative (above the surface)"},
        {"an absurd depth", "deep.ssrf",
         subsurface_start + "<sample time='0:10 min' depth='4000 ft' />\n" + subsurface_end,
         ":4: ", "the depth 4000 ft is deeper than any dive"},
        {"an absurd time", "long.csv", "time,depth\n0,0\n999999999,10\n", ":3: ", "hours into the dive"},
        {"a depth that is not a number", "word.ssrf",
         subsurface_start + "<sample time='0:10 min' depth='deep m' />\n" + subsurface_end,
         ":4: ", "depth \"deep m\" is not a number of metres or feet"},
        {"overlapping dives", "overlap.ssrf",
         "<divelog><dives>\n<dive number='1' date='2024-01-01' time='09:00:00'>"
         "<sample time='0:00 min' depth='5 m'/><sample time='40:00 min' depth='5 m'/></dive>\n"
         "<dive number='2' date='2024-01-01' time='09:30:00'><sample time='0:00 min' depth='5 m'/></dive>\n"
         "</dives></divelog>",
         ":3: ", "dive 2 starts at 2024-01-01 09:30:00, before dive 1 (line 2) has ended"},
        {"several dives, one without a start time", "undated.ssrf",
         "<divelog><dives>\n<dive number='1' date='2024-01-01' time='09:00:00'><sample time='0:00 min' depth='5 m'/>"
         "</dive>\n<dive number='2'><sample time='0:00 min' depth='5 m'/></dive>\n</dives></divelog>",
         ":3: ", "dive 2 has no start time"},
        {"a gas of more than 100 %", "much.ssrf",
         subsurface_start + "<cylinder o2='50%' he='60%'/>\n<sample time='0:00 min' depth='5 m'/>\n" + subsurface_end,
         ":4: ", "the gas 50 % oxygen, 60 % helium is not a gas mix"},
        {"helium with less than 5 % oxygen", "hypoxic.uddf",
         "<uddf><gasdefinitions>\n<mix id='m'><o2>0.03</o2><he>0.50</he></mix>\n</gasdefinitions></uddf>",
         ":2: ", "the gas 3 % oxygen, 50 % helium is not a gas to breathe (less than 5 % oxygen)"},
        {"a gas change to a gas of more than 100 %", "change.ssrf",
         subsurface_start + "<sample time='0:00 min' depth='5 m'/>\n<event time='0:30 min' name='gaschange' "
             "value='3932210'/>\n<sample time='1:00 min' depth='5 m'/>\n" + subsurface_end,
         ":5: ", "the gas 50 % oxygen, 60 % helium is not a gas mix"},
        {"a mix that is not defined", "nomix.uddf",
         "<uddf><profiledata><repetitiongroup><dive>\n<tankdata><link ref='ean36'/></tankdata>\n<samples><waypoint>"
         "<divetime>0</divetime><depth>0</depth></waypoint></samples></dive></repetitiongroup></profiledata></uddf>",
         ":2: ", "the mix \"ean36\" is not defined in <gasdefinitions>"},
        // What escaped as a Python exception.
        {"an encoding Python does not know", "latin9.uddf", "<?xml version='1.0' encoding='foo'?>\n<uddf/>\n",
         ":1: ", "the XML declaration names the encoding \"foo\", which is unknown"},
        {"an encoding of several bytes a character", "sjis.uddf", "<?xml version='1.0' encoding='cp932'?>\n<uddf/>\n",
         ":1: ", "the XML declaration names the encoding \"cp932\", which this tool cannot read"},
        {"a codec that is not a text encoding", "hex.uddf", "<?xml version='1.0' encoding='hex'?>\n<uddf/>\n",
         ":1: ", "the XML declaration names the encoding \"hex\", which this tool cannot read"},
        {"a start before the year 1 in UTC", "year1.ssrf",
         "<divelog><dives>\n<dive date='0001-01-01' time='00:00:00+05:00'><sample time='0:00 min' depth='5 m'/>"
         "</dive>\n</dives></divelog>",
         ":2: ", "the start time \"0001-01-01T00:00:00+05:00\" is out of the range of dates"},
        {"a dive still going at the end of the year 9999", "year9999.ssrf",
         "<divelog><dives>\n<dive number='1' date='9999-12-31' time='23:58:00'><sample time='0:00 min' depth='5 m'/>"
         "<sample time='2:30 min' depth='5 m'/></dive>\n<dive number='2' date='9999-12-31' time='23:59:00'>"
         "<sample time='0:00 min' depth='5 m'/></dive>\n</dives></divelog>",
         ":3: ", "dive 2 starts at 9999-12-31 23:59:00, before dive 1 (line 2) has ended"},
        {"a CSV header cell longer than any field", "wide.csv", "\"" + std::string(200000, 't') + "\",depth\n0,0\n",
         ":1: ", "not CSV (field larger than field limit"},
        // Plain decimal numbers only: what Python's float() and int() take
        // besides them is refused, and no entity goes missing from a number.
        {"an underscore in a CSV depth", "underscore.csv", "time,depth\n0,0\n60,1_0\n",
         ":3: ", "depth \"1_0\" is not a decimal number"},
        {"an exponent in a CSV time", "exponent.csv", "time,depth\n0,0\n1e2,10\n",
         ":3: ", "time \"1e2\" is not a decimal number"},
        {"a fraction with an exponent in UDDF", "exponent.uddf",
         "<uddf><gasdefinitions>\n<mix id='m'><o2>.32e0</o2></mix>\n</gasdefinitions></uddf>",
         ":2: ", "<o2> \".32e0\" is not a decimal number"},
        {"digits of another script in a Subsurface depth", "arabic.ssrf",
         subsurface_start + "<sample time='0:10 min' depth='\xd9\xa1\xd9\xa0 m' />\n" + subsurface_end,
         ":4: ", "is not a number of metres or feet"},
        {"an underscore in a dive number", "number.ssrf",
         "<divelog><dives>\n<dive number='1_0'><sample time='0:10 min' depth='5 m'/></dive>\n</dives></divelog>",
         ":2: ", "the dive number \"1_0\" is not a whole number"},
        {"an undefined entity in a depth, skipped because of an external DTD", "entity.uddf",
         "<!DOCTYPE uddf SYSTEM 'uddf.dtd'>\n<uddf><profiledata><repetitiongroup><dive><samples><waypoint>"
         "<divetime>0</divetime><depth>1&xx;0</depth></waypoint></samples></dive></repetitiongroup></profiledata>"
         "</uddf>",
         ":1: ", "refers to an external DTD"},
        {"an undefined entity in a depth, skipped because of a parameter entity", "entity2.uddf",
         "<!DOCTYPE uddf [ %x; ]>\n<uddf><profiledata><repetitiongroup><dive><samples><waypoint>"
         "<divetime>0</divetime><depth>1&xx;0</depth></waypoint></samples></dive></repetitiongroup></profiledata>"
         "</uddf>",
         ":2: ", "refers to the entity &xx;, which is not defined"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        ScratchDirectory scratch;
        const std::string source = scratch.write(refusal.file_name, refusal.contents);
        const std::string profile = scratch.write("out.prof", "u:ft:1.0000\n60.0 10\n");
        const CommandResult result = run_command({IMPORT_TOOL, source, "-o", profile});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.error_output.find("decosim-import: " + source + refusal.where), std::string::npos)
            << result.error_output;
        EXPECT_NE(result.error_output.find(refusal.reason), std::string::npos) << result.error_output;
        EXPECT_EQ(result.error_output.find("Traceback"), std::string::npos) << result.error_output;
        EXPECT_EQ(scratch.read("out.prof"), "u:ft:1.0000\n60.0 10\n");
        std::vector<std::string> expected_entries = {"out.prof", refusal.file_name};
        std::sort(expected_entries.begin(), expected_entries.end());
        EXPECT_EQ(directory_entries(scratch.path()), expected_entries);
    }

    // Nor is anything written to standard output.
    ScratchDirectory scratch;
    const CommandResult result = run_command({IMPORT_TOOL, scratch.write("backwards.csv", "time,depth\n60,5\n30,5\n")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_NE(result.error_output.find("backwards.csv:3: the sample time 30 s goes back"), std::string::npos)
        << result.error_output;
}

// A file larger than any dive log is refused by its size, before it is read:
// this one is sparse, a hole of zero bytes that would be "not well-formed XML"
// if it were read.
TEST(ImportTool, RefusesHugeFilesUnread)
{
    ScratchDirectory scratch;
    const std::string source = scratch.write("huge.xml", "");
    ASSERT_EQ(truncate(source.c_str(), 2LL * 1024 * 1024 * 1024), 0);
    const CommandResult result = run_command({IMPORT_TOOL, source, "-o", scratch.file("out.prof")});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.error_output.find(source + ": 2147483648 bytes, larger than 256 MB"), std::string::npos)
        << result.error_output;
    EXPECT_EQ(read_file(scratch.file("out.prof")), std::nullopt);
}

TEST(ImportTool, RefusesWrongCommandLines)
{
    ScratchDirectory scratch;
    const std::string source = scratch.write("day.uddf", kUddfDay);
    struct CommandLine {
        std::vector<std::string> arguments;
        int status;
        const char* message;  // part of standard error
    };
    const CommandLine command_lines[] = {
        {{}, 2, "usage: decosim-import FILE"},
        {{source, "--dive", "0"}, 2, "\"0\" is neither a dive number (1, 2, ...) nor all"},
        {{source, "--dive", "9"}, 1, "no dive is numbered 9, and the file holds 2 dives"},
        {{source, "--minutes-per-leg", "1.5"}, 2, "\"1.5\" is not a whole number of minutes"},
        {{source, "--minutes-per-leg", "0"}, 2, "\"0\" is not a whole number of minutes"},
        {{source, "--speed", "2"}, 2, "unrecognized arguments: --speed"},
        {{source, "--ramps", "--minutes-per-leg", "2"}, 2, "not allowed with argument --ramps"},
        {{source, "-o", source}, 1, "is the dive log itself"},
        {{source, "-o", scratch.file("no/such/dir.prof")}, 1, "No such file or directory"},
    };
    for (const CommandLine& command_line : command_lines) {
        std::vector<std::string> command = {IMPORT_TOOL};
        command.insert(command.end(), command_line.arguments.begin(), command_line.arguments.end());
        const CommandResult result = run_command(command);
        SCOPED_TRACE(command_line.message);
        EXPECT_EQ(result.status, command_line.status);
        EXPECT_NE(result.error_output.find(command_line.message), std::string::npos) << result.error_output;
        EXPECT_EQ(result.output, "");
    }
    EXPECT_EQ(scratch.read("day.uddf"), kUddfDay);

    const CommandResult help = run_command({IMPORT_TOOL, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--minutes-per-leg"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("--ramps"), std::string::npos) << help.output;
}

// Outside text quoted in a message (file names, the log's text, the words of
// the command line) comes out with every byte that is not printable ASCII as
// \xNN and a backslash as \\, as decosim writes it, so that no escape
// sequence in a file reaches the terminal.
TEST(ImportTool, QuotesOutsideTextPrintably)
{
    struct Quote {
        const char* what;
        std::string file_name;
        std::string contents;
        std::vector<std::string> options;  // "OUT" stands for a profile in a missing directory
        int status;
        std::string message;  // part of standard error, after the scratch directory's path and "/"
    };
    const std::string one_dive = "time,depth\n0,0\n60,10\n";
    const Quote quotes[] = {
        {"a file name in a refusal",
         "dive\x1b[2J.csv",
         "time,depth\n0,0\n10,\n",
         {},
         1,
         "dive\\x1b[2J.csv:3: a sample without a depth"},
        {"a file name in a warning",
         "a\\b\x07.uddf",
         kUddfNitrox,
         {"--feet"},
         0,
         "a\\\\b\\x07.uddf: warning: --feet applies to CSV files only"},
        {"a CSV field",
         "field.csv",
         "time,depth\n0,\x1b]0;owned\x07\n",
         {},
         1,
         "field.csv:2: depth \"\\x1b]0;owned\\x07\" is not a decimal number"},
        {"an XML attribute (C1 control, UTF-8)",
         "c1.ssrf",
         "<divelog><dives><dive><sample time='0:00 min' depth='5&#x9b;31m m'/></dive></dives></divelog>",
         {},
         1,
         "c1.ssrf:1: depth \"5\\xc2\\x9b31m m\" is not a number of metres or feet"},
        {"XML element text (a line end and a backslash)",
         "text.uddf",
         "<uddf><gasdefinitions><mix id='m'><o2>3\n\\2</o2></mix></gasdefinitions></uddf>",
         {},
         1,
         "text.uddf:1: <o2> \"3\\x0a\\\\2\" is not a decimal number"},
        {"an element name",
         "root.xml",
         "<d\xc3\xaeves/>",
         {},
         1,
         "root.xml:1: the root element <d\\xc3\\xaeves> is neither"},
        {"the profile's name", "out.csv", one_dive, {"-o", "OUT"}, 1, "no\\x1b[0m/x.prof: No such file or directory"},
    };
    for (const Quote& quote : quotes) {
        SCOPED_TRACE(quote.what);
        ScratchDirectory scratch;
        const std::string source = scratch.write(quote.file_name, quote.contents);
        std::vector<std::string> command = {IMPORT_TOOL, source};
        for (const std::string& option : quote.options)
            command.push_back(option == "OUT" ? scratch.file("no\x1b[0m/x.prof") : option);
        const CommandResult result = run_command(command);
        EXPECT_EQ(result.status, quote.status) << result.error_output;
        EXPECT_NE(result.error_output.find("decosim-import: " + scratch.path() + "/" + quote.message),
                  std::string::npos)
            << result.error_output;
        for (const char c : result.error_output)
            EXPECT_TRUE((c >= ' ' && c <= '~') || c == '\n')
                << "byte " << static_cast<int>(static_cast<unsigned char>(c));
    }

    // The words of a wrong command line too.
    const CommandResult wrong = run_command({IMPORT_TOOL, "log.csv", "--dive", "\x1b[5m"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.error_output.find("decosim-import: error: argument --dive: \"\\x1b[5m\" is neither"),
              std::string::npos)
        << wrong.error_output;
}

// -o writes to what its name is: a regular file keeps its mode and its hard
// links, a symbolic link stays a link and its target gets the profile, a FIFO
// (as a character device such as /dev/null) is written to, not replaced. A
// directory is refused for what it is. Nothing is left beside the profile.
TEST(ImportTool, WritesThroughWhatTheProfileNames)
{
    const std::string profile = "u:m:0.3048\n" + kDive8Records;
    struct Output {
        const char* what;
        // Makes what -o names in the directory; returns -o's word.
        std::function<std::string(const ScratchDirectory&)> make;
        int status;
        const char* message;  // part of standard error, "" for none
        // Checks the directory afterwards.
        std::function<void(const ScratchDirectory&)> check;
        std::vector<std::string> entries;  // of the directory afterwards, besides the dive log
    };
    const auto file_status = [](const std::string& path) {
        struct stat status { };
        EXPECT_EQ(stat(path.c_str(), &status), 0);
        return status;
    };
    const auto is_link = [](const std::string& path) {
        struct stat status { };
        return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
    };
    const Output outputs[] = {
        {"a file of mode 0600 keeps its mode",
         [](const ScratchDirectory& scratch) {
             const std::string path = scratch.write("out.prof", "old\n");
             EXPECT_EQ(chmod(path.c_str(), 0600), 0);
             return path;
         },
         0,
         "",
         [&](const ScratchDirectory& scratch) {
             EXPECT_EQ(scratch.read("out.prof"), profile);
             EXPECT_EQ(file_status(scratch.file("out.prof")).st_mode & 07777, 0600u);
         },
         {"out.prof"}},
        {"a symbolic link stays a link, its target gets the profile",
         [](const ScratchDirectory& scratch) {
             scratch.write("target.prof", "old\n");
             EXPECT_EQ(symlink("target.prof", scratch.file("link.prof").c_str()), 0);
             return scratch.file("link.prof");
         },
         0,
         "",
         [&](const ScratchDirectory& scratch) {
             EXPECT_TRUE(is_link(scratch.file("link.prof")));
             EXPECT_EQ(scratch.read("target.prof"), profile);
         },
         {"link.prof", "target.prof"}},
        {"a symbolic link to no file yet makes its target",
         [](const ScratchDirectory& scratch) {
             EXPECT_EQ(symlink("target.prof", scratch.file("link.prof").c_str()), 0);
             return scratch.file("link.prof");
         },
         0,
         "",
         [&](const ScratchDirectory& scratch) {
             EXPECT_TRUE(is_link(scratch.file("link.prof")));
             EXPECT_EQ(scratch.read("target.prof"), profile);
         },
         {"link.prof", "target.prof"}},
        {"a file with two hard links stays one file",
         [](const ScratchDirectory& scratch) {
             const std::string path = scratch.write("out.prof", "old\n");
             EXPECT_EQ(link(path.c_str(), scratch.file("other.prof").c_str()), 0);
             return path;
         },
         0,
         "",
         [&](const ScratchDirectory& scratch) {
             EXPECT_EQ(scratch.read("other.prof"), profile);
             EXPECT_EQ(file_status(scratch.file("out.prof")).st_ino, file_status(scratch.file("other.prof")).st_ino);
             EXPECT_EQ(file_status(scratch.file("out.prof")).st_nlink, 2u);
         },
         {"other.prof", "out.prof"}},
        {"a directory",
         [](const ScratchDirectory& scratch) { return scratch.path(); },
         1,
         ": Is a directory",
         [](const ScratchDirectory&) {},
         {}},
        {"a directory with a slash",
         [](const ScratchDirectory& scratch) { return scratch.path() + "/"; },
         1,
         "/: Is a directory",
         [](const ScratchDirectory&) {},
         {}},
    };
    for (const Output& output : outputs) {
        SCOPED_TRACE(output.what);
        ScratchDirectory scratch;
        const std::string source = scratch.write("day.uddf", kUddfDay);
        const CommandResult result = run_command({IMPORT_TOOL, source, "--dive", "8", "-o", output.make(scratch)});
        EXPECT_EQ(result.status, output.status) << result.error_output;
        if (*output.message == '\0')
            EXPECT_TRUE(is_summary_only(result.error_output)) << result.error_output;
        else
            EXPECT_NE(result.error_output.find(output.message), std::string::npos) << result.error_output;
        output.check(scratch);
        std::vector<std::string> expected_entries = output.entries;
        expected_entries.push_back("day.uddf");
        std::sort(expected_entries.begin(), expected_entries.end());
        EXPECT_EQ(directory_entries(scratch.path()), expected_entries);
    }

    // A FIFO: its reader gets the profile, and it stays a FIFO. The read end
    // is open (without waiting) before the tool opens the write end.
    ScratchDirectory scratch;
    const std::string source = scratch.write("day.uddf", kUddfDay);
    const std::string fifo = scratch.file("out.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const CommandResult result = run_command({IMPORT_TOOL, source, "--dive", "8", "-o", fifo});
    EXPECT_EQ(result.status, 0) << result.error_output;
    std::string received;
    char buffer[4096];
    for (ssize_t count; (count = read(reader, buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<std::size_t>(count));
    close(reader);
    EXPECT_EQ(received, profile);
    struct stat status { };
    ASSERT_EQ(lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// A write that fails (here at a file size limit of 512 bytes, below the size
// of the docs/importing.md example's profile) leaves the profile as it was, whether it is replaced by a
// renamed file or, shared by a hard link, rewritten in place.
TEST(ImportTool, FailedWritesLeaveTheProfileAsItWas)
{
    for (const bool hard_link : {false, true}) {
        SCOPED_TRACE(hard_link ? "rewritten in place" : "replaced");
        ScratchDirectory scratch;
        const std::string source = SOURCE_DIR + "/docs/examples/two-dives.uddf";
        const std::string profile = scratch.write("out.prof", "old\n");
        if (hard_link) {
            ASSERT_EQ(link(profile.c_str(), scratch.file("other.prof").c_str()), 0);
        }
        const CommandResult result
            = run_command({"/bin/sh", "-c", "ulimit -f 1 && exec \"$0\" \"$@\"", IMPORT_TOOL, source, "-o", profile});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.error_output.find("decosim-import: " + profile + ": File too large"), std::string::npos)
            << result.error_output;
        EXPECT_EQ(scratch.read("out.prof"), "old\n");
        const std::vector<std::string> expected_entries
            = hard_link ? std::vector<std::string> {"other.prof", "out.prof"} : std::vector<std::string> {"out.prof"};
        EXPECT_EQ(directory_entries(scratch.path()), expected_entries);
    }
}

// The largest value of the depth column of a log, the number of its sample
// lines times the sample period of its header, its gas and where its
// compartments ended.
struct LoggedDive {
    double duration_minutes = 0.0;
    double max_depth = 0.0;
    std::string unit_line;               // the second title line, up to the tab
    std::string gas;                     // the header's "Gas: " word, or "" when it names none
    std::vector<int> final_percentages;  // of the last sample line, compartment by compartment
};

LoggedDive logged_dive(const std::string& log)
{
    LoggedDive dive;
    const std::string period_label = "Sample period: ";
    const std::size_t period_at = log.find(period_label);
    const double period
        = period_at == std::string::npos ? 0.0 : std::atof(log.c_str() + period_at + period_label.size());
    const std::vector<std::string> samples = sample_lines(log);
    dive.duration_minutes = samples.size() * period;
    for (const std::string& depth : logged_depths(log))
        dive.max_depth = std::max(dive.max_depth, std::atof(depth.c_str()));
    const std::vector<std::string> lines = lines_of(log);
    if (lines.size() >= kLogHeaderLines)
        dive.unit_line = lines[3].substr(0, lines[3].find('\t'));
    const std::string gas_label = "   Gas: ";
    if (!lines.empty() && lines[0].find(gas_label) != std::string::npos) {
        std::istringstream gas(lines[0].substr(lines[0].find(gas_label) + gas_label.size()));
        gas >> dive.gas;
    }
    if (!samples.empty()) {
        std::istringstream words(samples.back().substr(samples.back().find('\t') + 1));
        for (int percentage; words >> percentage;)
            dive.final_percentages.push_back(percentage);
    }
    return dive;
}

// The program's words that replay `profile` through the Workman model.
std::vector<std::string> replay_arguments(const std::string& profile, const std::string& log,
                                          const std::vector<std::string>& options)
{
    std::vector<std::string> arguments = {"-m", kWorkmanModel, "-p", profile, "-l", log};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

// Imports `source` into the scratch directory's `profile_name` and replays it
// with --batch, without a terminal, into `log_name`; returns the log.
std::string import_and_replay(const ScratchDirectory& scratch, const std::string& source,
                              const std::vector<std::string>& import_options,
                              const std::vector<std::string>& replay_options, const std::string& profile_name,
                              const std::string& log_name)
{
    std::vector<std::string> command = {IMPORT_TOOL, source, "-o", scratch.file(profile_name)};
    command.insert(command.end(), import_options.begin(), import_options.end());
    const CommandResult imported = run_command(command);
    EXPECT_EQ(imported.status, 0) << imported.error_output;
    EXPECT_TRUE(is_summary_only(imported.error_output)) << imported.error_output;

    std::vector<std::string> replay = {DECOSIM_BINARY, "--batch"};
    const std::vector<std::string> arguments
        = replay_arguments(scratch.file(profile_name), scratch.file(log_name), replay_options);
    replay.insert(replay.end(), arguments.begin(), arguments.end());
    const CommandResult replayed = run_command(replay, {}, {"TERM", "LINES", "COLUMNS"});
    EXPECT_EQ(replayed.status, 0) << replayed.error_output;
    EXPECT_EQ(replayed.error_output, "");
    return scratch.read(log_name);
}

// Imported, then replayed by the program with -p and logged with -l, without
// a terminal: the log lasts as long as the dives and the surface interval of
// the source file, to the whole leg, reaches its greatest depth and breathes
// its gas. A nitrox dive loads the compartments less than the same dive on
// air. One case is also replayed on a terminal, whose log is the same.
TEST(ImportTool, ImportedDivesReplayWithTheirDurationDepthAndGas)
{
    struct Replay {
        const char* what;
        const char* file_name;
        std::string contents;
        std::vector<std::string> import_options;
        std::vector<std::string> replay_options;
        double source_minutes;  // from the first dive's start to the last one's end
        double leg_minutes;
        double max_depth;  // of the source file, in its unit
        // How far below it the deepest leg may lie: 0 where the source stays at
        // its greatest depth for whole legs.
        double depth_tolerance;
        const char* unit_line;
        const char* gas;        // named by the log's header, "" for air
        std::string air_twin;   // the same dive on air, "" when not compared
        bool also_on_terminal;  // replayed on a terminal too, into the same log
    };
    const Replay replays[] = {
        // Dive 7 at 10:00, dive 8 at 11:30 lasting 6:30.
        {"a UDDF day in metres", "day.uddf", kUddfDay, {}, {}, 96.5, 1.0, 30.0, 0.0, "(m)", "", "", false},
        {"a Subsurface dive in feet, two-minute legs, half-minute samples",
         "dives.ssrf",
         kSubsurfaceFeetAir,
         {"--minutes-per-leg", "2"},
         {"-s", "0.5"},
         10.0,
         2.0,
         60.0,
         0.0,
         "(ft)",
         "",
         "",
         true},
        {"a CSV dive of 20:40 in metres",
         "dive.csv",
         "time,depth\n0,0\n2:00,18.4\n18:00,18.4\n20:40,0\n",
         {},
         {},
         20.0 + 40.0 / 60.0,
         1.0,
         18.4,
         0.0,
         "(m)",
         "",
         "",
         false},
        {"a UDDF dive on EAN32",
         "ean32.uddf",
         kUddfNitrox,
         {},
         {},
         6.5,
         1.0,
         12.0,
         0.0,
         "(m)",
         "EAN32",
         replaced(kUddfNitrox, "<o2>0.32</o2>", "<o2>0.21</o2>"),
         false},
        // The example of docs/importing.md: dive 57 at 09:18:40, dive 58 at 11:52:10
        // lasting 51:40; the deepest sample, 31.53 m, lasts less than a minute.
        {"the day of two dives of docs/importing.md",
         "two-dives.uddf",
         read_file(SOURCE_DIR + "/docs/examples/two-dives.uddf").value_or(""),
         {},
         {},
         153.5 + 51.0 + 40.0 / 60.0,
         1.0,
         31.53,
         0.5,
         "(m)",
         "",
         "",
         false},
    };
    for (const Replay& replay : replays) {
        SCOPED_TRACE(replay.what);
        ScratchDirectory scratch;
        const std::string source = scratch.write(replay.file_name, replay.contents);
        const std::string log
            = import_and_replay(scratch, source, replay.import_options, replay.replay_options, "dive.prof", "dive.log");

        const LoggedDive logged = logged_dive(log);
        const double whole_legs = std::ceil(replay.source_minutes / replay.leg_minutes) * replay.leg_minutes;
        EXPECT_DOUBLE_EQ(logged.duration_minutes, whole_legs);
        EXPECT_LE(logged.max_depth, replay.max_depth);
        EXPECT_GE(logged.max_depth, replay.max_depth - replay.depth_tolerance);
        EXPECT_EQ(logged.unit_line, replay.unit_line);
        EXPECT_EQ(logged.gas, replay.gas);

        if (!replay.air_twin.empty()) {
            const std::string air_source = scratch.write("air-" + std::string(replay.file_name), replay.air_twin);
            const LoggedDive on_air = logged_dive(import_and_replay(scratch, air_source, replay.import_options,
                                                                    replay.replay_options, "air.prof", "air.log"));
            EXPECT_EQ(on_air.gas, "");
            EXPECT_DOUBLE_EQ(on_air.duration_minutes, logged.duration_minutes);
            ASSERT_EQ(logged.final_percentages.size(), 9u);
            ASSERT_EQ(on_air.final_percentages.size(), logged.final_percentages.size());
            for (std::size_t i = 0; i < logged.final_percentages.size(); ++i)
                EXPECT_LE(logged.final_percentages[i], on_air.final_percentages[i]) << "compartment " << i + 1;
            // The fastest compartment, nearly saturated at the end, shows the
            // smaller share of nitrogen plainly.
            EXPECT_LT(logged.final_percentages[0], on_air.final_percentages[0]);
        }

        if (replay.also_on_terminal) {
            TerminalSession session(
                decosim_options(replay_arguments("dive.prof", "terminal.log", replay.replay_options), scratch.path()));
            ASSERT_EQ(session.wait_exit(kRunWaitMs), 0) << session.screen_dump();
            EXPECT_EQ(scratch.read("terminal.log"), log);
        }
    }
}

// The profile of `ramps` (an --ramps import) as the limit of short constant
// steps: each ramp record split into one-sample legs of step_seconds at the
// depth in the middle of each step; the unit and gas lines and the records
// at the surface kept, the latter in parts of at most an hour.
std::string constant_steps(const std::string& ramps, int step_seconds)
{
    std::string profile;
    double depth = 0.0;
    char line[96];
    for (const std::string& record : lines_of(ramps)) {
        double end_depth = 0.0;
        double minutes = 0.0;
        if (std::sscanf(record.c_str(), "r:%lf %lf", &end_depth, &minutes) == 2) {
            const long steps = std::lround(minutes * 60.0 / step_seconds);
            for (long k = 0; k < steps; ++k) {
                std::snprintf(line, sizeof line, "%.6f %.10f\n", depth + (end_depth - depth) * ((k + 0.5) / steps),
                              step_seconds / 60.0);
                profile += line;
            }
            depth = end_depth;
        } else if (std::sscanf(record.c_str(), "0.0 %lf", &minutes) == 1) {
            for (double left = minutes; left > 0.0; left -= 60.0) {
                std::snprintf(line, sizeof line, "0.0 %.10g\n", std::min(left, 60.0));
                profile += line;
            }
            depth = 0.0;
        } else {
            profile += record + "\n";
        }
    }
    return profile;
}

// The compartment pressures of every sample line of a log (-P).
std::vector<std::vector<double>> logged_pressures(const std::string& log)
{
    std::vector<std::vector<double>> rows;
    for (const std::string& sample : sample_lines(log)) {
        std::istringstream words(sample.substr(sample.find('\t') + 1));
        rows.emplace_back();
        for (double pressure; words >> pressure;)
            rows.back().push_back(pressure);
    }
    return rows;
}

// Imported with --ramps and replayed in samples of 10 seconds (which divide
// the logs' sample intervals of 20 seconds and 2 minutes), the dives load the
// compartments as the same dives in constant steps of one second, the limit
// of many short steps: every compartment pressure of every ramp sample
// within 0.1 of the step replay's at the same time, one unit of the log's
// last decimal (m or ft sea water). A replay that held each ramp sample at
// its end depth misses by 0.3 m on the day of docs/importing.md.
TEST(ImportTool, RampsReplayAsTheLimitOfShortConstantSteps)
{
    struct Case {
        const char* what;
        const char* file_name;
        std::string contents;
    };
    const Case cases[] = {
        {"the UDDF day of two dives of docs/importing.md, 20-second samples, in metres", "two-dives.uddf",
         read_file(SOURCE_DIR + "/docs/examples/two-dives.uddf").value_or("")},
        {"a Subsurface dive in feet, 2-minute samples", "dives.ssrf", kSubsurfaceFeetAir},
    };
    constexpr int kStepSeconds = 1;
    constexpr int kStepsPerSample = 10;
    constexpr double kTolerance = 0.1 + 1e-9;
    const std::vector<std::string> model = {"-m", SOURCE_DIR + "/models/zhl16a.model", "-P"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        const std::string source = scratch.write(c.file_name, c.contents);
        std::vector<std::string> ramp_replay = model;
        ramp_replay.insert(ramp_replay.end(), {"-s", "0.1666666667"});
        const std::string ramp_log
            = import_and_replay(scratch, source, {"--ramps"}, ramp_replay, "ramps.prof", "ramps.log");

        scratch.write("steps.prof", constant_steps(scratch.read("ramps.prof"), kStepSeconds));
        std::vector<std::string> step_replay = {DECOSIM_BINARY, "--batch", "-p", scratch.file("steps.prof"), "-l",
                                                scratch.file("steps.log"), "-s", "0.0166666667"};
        step_replay.insert(step_replay.end(), model.begin(), model.end());
        const CommandResult stepped = run_command(step_replay, {}, {"TERM", "LINES", "COLUMNS"});
        ASSERT_EQ(stepped.status, 0) << stepped.error_output;

        const std::vector<std::vector<double>> ramps = logged_pressures(ramp_log);
        const std::vector<std::vector<double>> steps = logged_pressures(scratch.read("steps.log"));
        ASSERT_GT(ramps.size(), 0u);
        ASSERT_EQ(steps.size(), ramps.size() * kStepsPerSample);
        double worst = 0.0;
        for (std::size_t s = 0; s < ramps.size(); ++s) {
            const std::vector<double>& step = steps[(s + 1) * kStepsPerSample - 1];
            ASSERT_EQ(ramps[s].size(), 16u);
            ASSERT_EQ(step.size(), ramps[s].size());
            for (std::size_t i = 0; i < step.size(); ++i)
                worst = std::max(worst, std::fabs(ramps[s][i] - step[i]));
        }
        EXPECT_LE(worst, kTolerance);
    }
}

}  // namespace
