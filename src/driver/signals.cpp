#include "driver/signals.h"

#include <csignal>
#include <initializer_list>
#include <unistd.h>

#include "display/terminal.h"

namespace {

// Exit status of a run ended by a signal: 128 + its number, as shells report it.
constexpr int SIGNAL_EXIT_BASE = 128;

extern "C" void end_on_signal(int signal_number)
{
    close_screen();
    _exit(SIGNAL_EXIT_BASE + signal_number);
}

}  // namespace

void install_exit_signals()
{
    struct sigaction action { };
    action.sa_handler = end_on_signal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal_number, &action, nullptr);
}
