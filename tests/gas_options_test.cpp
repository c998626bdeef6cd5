// The options of a plan's gas: the forms --cylinder and --sac take, metric
// and imperial, and what they refuse (status 1, the option named, no file
// touched).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/gas_options.h"
#include "test_support.h"

namespace {

// The reader reports success as a null pointer and otherwise a refusal, and it fills the cylinder
// and the unit system through its reference arguments. Both halves of the test rest on that:
// accepted texts must return null with the values set, refused ones anything but null.
TEST(GasOptions, CylinderForms)
{
    const struct {
        const char* text;
        // False just for "-", which is accepted as a setting yet describes no cylinder, so its
        // volume and pressure are expected to be zero.
        bool present;
        // Litres the cylinder itself holds, not the gas in it. An imperial size is free gas at the
        // rated pressure, so it is divided by that rating: 80 cuft is 2265.3 l, 3000 psi is 206.8
        // bar, giving about 10.95 l. The fill pressure plays no part, which is why both imperial
        // rows expect the same volume.
        double volume_l;
        double start_bar;
        GasUnits units;
    } cases[] = {
        {"10:200", true, 10.0, 200.0, GasUnits::metric},
        {"11.1:232", true, 11.1, 232.0, GasUnits::metric},
        {"-", false, 0.0, 0.0, GasUnits::metric},
        // 80 cuft rated at 3000 psi, filled to 3200 psi, or to its rating.
        {"80cuft@3000psi:3200psi", true, 80.0 * 28.3168 / (3000.0 / 14.5038), 3200.0 / 14.5038, GasUnits::imperial},
        {"80cuft:3000psi", true, 80.0 * 28.3168 / (3000.0 / 14.5038), 3000.0 / 14.5038, GasUnits::imperial},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Cylinder cylinder;
        GasUnits units = GasUnits::metric;
        GasReason reason;
        // A fatal check: when a text is refused, the values below would be meaningless, so the
        // test ends here and later rows do not run.
        ASSERT_EQ(read_cylinder_setting(c.text, cylinder, units, reason), nullptr);
        EXPECT_EQ(cylinder.present, c.present);
        EXPECT_NEAR(cylinder.volume_l, c.volume_l, 1e-12);
        EXPECT_NEAR(cylinder.start_bar, c.start_bar, 1e-12);
        // "-" names no unit system, so the one in its row is a filler and is not compared.
        if (c.present) {
            EXPECT_EQ(units, c.units);
        }
    }
    // Each text breaks the form in its own way: a part absent or one too many, a unit missing or
    // foreign to the form, or a number that C's strtod would take (hexadecimal, exponent, leading
    // space) but this option does not.
    for (const char* bad : {"", "10", "10:", ":200", "10:200:5", "10l:200", "10:200bar", "80cuft@3000:3200psi",
                            "80cuft@3000psi", "80@3000psi:3200psi", "0x10:200", "1e1:200", " 10:200", "10:-200"}) {
        Cylinder cylinder;
        GasUnits units = GasUnits::metric;
        GasReason reason;
        EXPECT_NE(read_cylinder_setting(bad, cylinder, units, reason), nullptr) << bad;
    }
}

TEST(GasOptions, SacForms)
{
    const struct {
        const char* text;
        // A single rate stands for both the bottom and the decompression phase, so "20" expects 20
        // twice; with a colon the second is the decompression rate. Cubic feet become litres:
        // 0.7cuft is about 19.82 l a minute.
        double bottom_l, deco_l;
        GasUnits units;
    } cases[] = {
        {"20", 20.0, 20.0, GasUnits::metric},
        {"25:15.5", 25.0, 15.5, GasUnits::metric},
        {"0.7cuft", 0.7 * 28.3168, 0.7 * 28.3168, GasUnits::imperial},
        {"0.8cuft:0.6cuft", 0.8 * 28.3168, 0.6 * 28.3168, GasUnits::imperial},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GasPlanSettings gas;
        GasUnits units = GasUnits::metric;
        GasReason reason;
        ASSERT_EQ(read_sac_setting(c.text, gas, units, reason), nullptr);
        EXPECT_NEAR(gas.bottom_sac_l_per_min, c.bottom_l, 1e-12);
        EXPECT_NEAR(gas.deco_sac_l_per_min, c.deco_l, 1e-12);
        EXPECT_EQ(units, c.units);
    }
    // Zero and 101 fall outside the 1 to 100 litres a minute, and 5cuft is about 141.6 l. The two
    // rates of one setting must also share a unit system, so "20:0.6cuft" and "0.7cuft:17" fail
    // although each half is valid alone.
    for (const char* bad : {"0", "20:0", "101", "20:0.6cuft", "0.7cuft:17", "cuft", "20:", "-20", "5cuft"}) {
        GasPlanSettings gas;
        GasUnits units = GasUnits::metric;
        GasReason reason;
        EXPECT_NE(read_sac_setting(bad, gas, units, reason), nullptr) << bad;
    }
}

// Whole command lines are run here, since these rules span several options: the cylinder count
// must not exceed one plus the number of --gas options, and the first unit system given binds the
// later values, so the error names the later option.
TEST(GasOptions, RefusedNamingTheOption)
{
    const std::vector<std::string> model = {"-m", "zhl16c", "-u", "m"};
    const std::string plan_mode = "decosim: --cylinder works with --plan, --batch and the screen\n";
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--cylinder", "10:200", "--plan", "20:11"},
         "decosim: --cylinder: gas planning needs a planner option such as --planner\n"},
        {{"--planner", "--cylinder", "0:200", "--plan", "20:11"},
         "decosim: --cylinder 0:200: the volume must be a number of litres from 0.1 to 100\n"},
        {{"--planner", "--cylinder", "10:1000", "--plan", "20:11"},
         "decosim: --cylinder 10:1000: the pressure must be a number of bar from 1 to 400\n"},
        {{"--planner", "--cylinder", "10:2e2", "--plan", "20:11"},
         "decosim: --cylinder 10:2e2: expected LITRES:BAR, CUFTcuft@PSIpsi:PSIpsi, CUFTcuft:PSIpsi or -\n"},
        {{"--planner", "--cylinder", "10:200", "--sac", "0", "--plan", "20:11"},
         "decosim: --sac 0: the SAC must be a number of litres a minute from 1 to 100\n"},
        {{"--planner", "--cylinder", "10:200", "--cylinder", "7:200", "--plan", "20:11"},
         "decosim: --cylinder: 2 cylinders for 1 gas (one for the bottom gas, then one for each --gas, in order)\n"},
        {{"--planner", "--gas", "50", "--cylinder", "10:200", "--cylinder", "-", "--cylinder", "7:200", "--plan",
          "40:20"},
         "decosim: --cylinder: 3 cylinders for 2 gases (one for the bottom gas, then one for each --gas, in order)\n"},
        {{"--planner", "--cylinder", "10:200", "--sac", "0.7cuft", "--plan", "20:11"},
         "decosim: --sac 0.7cuft: cubic feet and psi after litres and bar: give every --cylinder and --sac in one "
         "system\n"},
        {{"--planner", "--gas", "50", "--cylinder", "80cuft:3000psi", "--cylinder", "7:200", "--plan", "40:20"},
         "decosim: --cylinder 7:200: litres and bar after cubic feet and psi: give every --cylinder and --sac in one "
         "system\n"},
        {{"--planner", "--sac", "20", "--plan", "20:11"}, "decosim: --sac: no --cylinder to plan the gas of\n"},
        {{"--planner", "--cylinder", "10:200", "--ndl-table"}, plan_mode},
        {{"--planner", "--cylinder", "10:200", "--sac", "20", "--sac=18", "--plan", "20:11"},
         "decosim: --sac given twice\n"},
        {{"--planner", "--cylinder", "10:200", "--turn", "fifths", "--plan", "20:11"},
         "decosim: --turn fifths: expected halves or thirds\n"},
        {{"--planner", "--cylinder", "10:200", "--min-gas", "4", "--plan", "20:11"},
         "decosim: --min-gas 4: expected FACTOR:MINUTES\n"},
        {{"--planner", "--cylinder", "10:200", "--min-gas", "0.5:4", "--plan", "20:11"},
         "decosim: --min-gas 0.5:4: the SAC factor must be a number of times from 1 to 10\n"},
        {{"--planner", "--cylinder", "10:200", "--real-gas", "--plan", "20:11", "--real-gas"},
         "decosim: --real-gas given twice\n"},
        {{"--real-gas", "--plan", "20:11"},
         "decosim: --real-gas: gas planning needs a planner option such as --planner\n"},
        {{"--planner", "--plan", "20:11", "--cylinder"}, "decosim: --cylinder needs a value\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        ScratchDirectory directory;
        // A new directory for each case keeps a file changed by one run from affecting the check
        // of the next.
        directory.write("out.prof", "kept\n");
        expect_refused_leaving(with(model, c.arguments), directory, c.error, "out.prof", "kept\n");
    }
}

}  // namespace
