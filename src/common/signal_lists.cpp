#include "common/signal_lists.h"

#include <initializer_list>

sigset_t handled_signals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : ENDING_SIGNALS)
        sigaddset(&set, signal_number);
    sigaddset(&set, SIGTSTP);
    return set;
}

sigset_t all_but_fault_signals()
{
    sigset_t set;
    sigfillset(&set);
    for (int fault : FAULT_SIGNALS)
        sigdelset(&set, fault);
    return set;
}

void hold_back_signals(sigset_t& previous)
{
    const sigset_t handled = handled_signals();
    sigprocmask(SIG_BLOCK, &handled, &previous);
}

void let_signals_through(const sigset_t& previous)
{
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void ignore_write_signals()
{
    struct sigaction action { };
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    for (int signal_number : {SIGPIPE, SIGXFSZ})
        sigaction(signal_number, &action, nullptr);
}
