#include "driver/options_help.h"

#ifndef DECOSIM_VERSION
#error "DECOSIM_VERSION must be defined by the build (the version of the CMake project)"
#endif

namespace {

// Each line: the option from column 1, its description from column 18.
constexpr const char* USAGE_LINES[] = {
    "Valid options are:\n",
    " -m<fname>        Model file.  REQUIRED.\n",
    " -p<fname>        Input profile filename\n",
    " -o<fname>        Output filename for dive profile\n",
    " -l<fname>        Output logfile filename.  logfile is depth and N2 vs time.\n",
    " -s<float>        Sample period (in minutes)\n",
    " -u<name>:<float> Depth units.  (new-unit)*<float> = 1 ft\n",
    " -P               Display compartments as (units)SWA\n",
};

// Options and forms added since: one line each, in the layout of the usage
// text, shown only by --help.
constexpr const char* ADDED_OPTION_LINES[] = {
    " -x<pct>[:<max>]  Nitrox: oxygen percent (21 to 100), ppO2 limit (1.0 to 1.6, default 1.4)\n",
    " -g<low>:<high>   Gradient factors in percent, 1 <= low <= high <= 100\n",
    " -um | -uft       Depth units metres or feet, no factor needed\n",
    " -r<float>        Pace: at most <float> samples a second (keys: space, +, -)\n",
    " -w               Keep the last screen of a replay until a key is pressed\n",
    " -O<fname>        Output filename for the dive as simulated (replayable)\n",
    " --help           Print this text and exit\n",
    " --version        Print the version and exit\n",
    " --plan <d:m,...> Print the dive of these legs (depth:minutes) and its automatic ascent\n",
    " --ndl-table      Print the NDL by depth; FROM:TO:STEP may follow (default 10:190:10 ft)\n",
    " --batch          Replay -p without a terminal into the -l log (-l - or no -l: standard output)\n",
    " --csv            Print --plan, --ndl-table, --batch or --list-models as CSV\n",
    " --readouts       GF99, surface GF: --plan rows, last log columns, the screen (key g)\n",
    " --surface-interval <min> Between two --plan options: a day of dives (1 to 10080 min)\n",
    " --contingency [<d>:<m>] With --plan: the plan with each --gas lost, the last leg d deeper,\n",
    "                  m min longer, both, and an abort at half of it (default 5:5 in m, 15:5 in ft)\n",
    " --list-models    List the models that -m finds by name\n",
    " --planner        Screen, --batch, --plan, --ndl-table as divers' planners (10, 20 m/min, 3 m stops)\n",
    " --water-vapour <bar>                        Water vapour in the lungs (0 to 0.1 bar)\n",
    " --surface-pressure <bar> | --altitude <m>   Surface (0.5 to 1.1 bar; 0 to 6000 m)\n",
    " --water salt|fresh|en13319|<kg/l>           Water density (0.9 to 1.3 kg/l)\n",
    " --ascent-rate <r>, --descent-rate <r>       Travel rates, display units a minute\n",
    "                                             ascent by depth: 9,3@6 (9, then 3 from 6 up)\n",
    " --stop-step <d>, --last-stop <d>            Stop grid and last stop, display units\n",
    " -x<o2>/<he>[:<max>]                         With a planner option: trimix (-x 18/45); -x 18 is 18/0\n",
    " --gas <o2>[/<he>][@<d>]                     With --planner: decompression gas, repeatable (up to 5)\n",
    " --deco-ppo2 <max>                           ppO2 limit of the --gas gases (default 1.6)\n",
    " --end-limit <d>                             END warning limit (1 to 100 m, 3 to 330 ft; default 30 m, 100 ft)\n",
    " --density-limit <g/l>                       Gas density warning limit (1 to 10 g/l, default 5.2)\n",
    " --end-o2 yes|no                             Oxygen counts as narcotic in the END (default yes)\n",
    " --safety-stop <min>@<d>                     A safety stop on an ascent that needs none (e.g. 3@5)\n",
    " --switch-stop <min>                         A row where the gas changes, stayed <min> (0 to 10)\n",
    " --vpm-b <0-4>                               The VPM-B bubble model (Baker), conservatism 0 to 4, in every\n",
    "                                             mode; a model of 16 compartments with helium (zhl16b)\n",
    " --cylinder <l>:<bar>                        With a planner option: a cylinder per gas, bottom\n",
    "                                             gas first (repeat it; - for none; or <cuft>cuft@<psi>psi:<psi>psi)\n",
    " --sac <l>[:<deco>]                          Litres a minute at the surface (default 20:17; or <cuft>cuft)\n",
    " --min-gas <factor>:<min>                    Minimum gas: SAC factor, problem-solving minutes (default 4:4)\n",
    " --turn halves|thirds                        Turn pressure of the bottom gas's cylinder (default halves)\n",
    " --real-gas                                  Cylinder pressures with the gas's compressibility\n",
    "                                             (--plan: the plan's gas; screen, --batch: bar left, with -P logged)\n",
    " key x            With a planner option, during a leg: switch to the next gas\n",
};

}  // namespace

void print_usage(FILE* out)
{
    for (const char* line : USAGE_LINES)
        std::fputs(line, out);
}

void print_help(FILE* out)
{
    print_usage(out);
    for (const char* line : ADDED_OPTION_LINES)
        std::fputs(line, out);
}

void print_version(FILE* out)
{
    std::fprintf(out, "decosim %s\n", DECOSIM_VERSION);
}
