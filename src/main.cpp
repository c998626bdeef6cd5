#include "common/program_end.h"
#include "display/terminal.h"
#include "driver/simulation.h"
#include "driver/startup.h"

namespace {
// The run's state, one instance, outside the stack for its whole life.
Simulation simulation;
// How the program ends, filled below the top and acted on only here.
ProgramEnd program_end;
}  // namespace

int main(int argc, char* argv[])
{
    run_program(argc, argv, simulation, program_end);
    return end_program(program_end);
}
