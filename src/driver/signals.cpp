#include "driver/signals.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <iterator>
#include <unistd.h>

#include "common/signal_lists.h"
#include "display/terminal.h"
#include "driver/startup_files.h"
#include "records/log_block.h"

namespace {

// Exit status of a run ended by a signal: 128 + its number, as shells report it.
constexpr int SIGNAL_EXIT_BASE = 128;

struct sigaction earlier_fault_actions[std::size(FAULT_SIGNALS)];

// Set before the handlers can run, read only by them.
volatile ExitSignalAction exit_action = nullptr;
const void* volatile exit_action_context = nullptr;

extern "C" void end_on_signal(int signal_number)
{
    flush_log_block_from_signal();
    if (exit_action != nullptr)
        exit_action(exit_action_context);
    discard_uncommitted_outputs_from_signal();
    leave_screen_from_signal();
    _exit(SIGNAL_EXIT_BASE + signal_number);
}

extern "C" void give_back_on_fault(int signal_number)
{
    leave_screen_from_signal();
    for (std::size_t i = 0; i < std::size(FAULT_SIGNALS); ++i)
        if (FAULT_SIGNALS[i] == signal_number)
            sigaction(signal_number, &earlier_fault_actions[i], nullptr);
    // Delivered with the earlier action once this handler returns; a fault
    // also comes again from the instruction that caused it.
    raise(signal_number);
}

// Ctrl-Z: the terminal is given back, the program stops as it would without
// a handler, and when it is continued it takes the terminal again and has the
// whole screen drawn again.
extern "C" void suspend_on_signal(int)
{
    const int saved_errno = errno;
    leave_screen_from_signal();
    struct sigaction stop { };
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours { };
    sigaction(SIGTSTP, &stop, &ours);
    sigset_t suspension;
    sigemptyset(&suspension);
    sigaddset(&suspension, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &suspension, nullptr);
    raise(SIGTSTP);
    sigprocmask(SIG_BLOCK, &suspension, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    resume_screen_from_signal();
    errno = saved_errno;
}

bool ignored_at_start(int signal_number)
{
    struct sigaction current { };
    sigaction(signal_number, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

void install(int signal_number, void (*handler)(int), int flags, struct sigaction* earlier = nullptr)
{
    if (ignored_at_start(signal_number))
        return;
    struct sigaction action { };
    action.sa_handler = handler;
    action.sa_mask = handled_signals();
    action.sa_flags = flags;
    sigaction(signal_number, &action, earlier);
}

}  // namespace

void install_signal_handlers()
{
    for (int signal_number : ENDING_SIGNALS)
        install(signal_number, end_on_signal, 0);
    for (std::size_t i = 0; i < std::size(FAULT_SIGNALS); ++i)
        install(FAULT_SIGNALS[i], give_back_on_fault, 0, &earlier_fault_actions[i]);
    install(SIGTSTP, suspend_on_signal, SA_RESTART);
}

void set_exit_signal_action(ExitSignalAction action, const void* context)
{
    exit_action_context = context;
    exit_action = action;
}

