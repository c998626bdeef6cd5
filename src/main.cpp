#include "driver/simulation.h"
#include "driver/startup.h"

namespace {
// The run's state, one instance, outside the stack for its whole life.
Simulation simulation;
}  // namespace

int main(int argc, char* argv[])
{
    start_up(argc, argv, simulation);
}
