// The signals the program treats alike, listed once: those that end it
// without a fault of its own, and those of a fault in it. The handlers, the
// hold around a sample's records and the recording's own writes all use these
// lists.
#pragma once

#include <csignal>
#include <cstddef>

// Signals whose default action ends the program without a fault of its own.
constexpr int ENDING_SIGNALS[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// Signals of a fault in the program: never held back, since a fault comes
// again from the instruction that caused it.
constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr std::size_t FAULT_SIGNAL_COUNT = sizeof FAULT_SIGNALS / sizeof FAULT_SIGNALS[0];

// The handled signals: those that end the run, and Ctrl-Z. No handler runs
// while another one does.
sigset_t handled_signals();

// Every signal but the faults.
sigset_t all_but_fault_signals();

// Holds back the handled signals until let_signals_through, so that what runs
// meanwhile is never cut in the middle; previous receives the mask to restore.
void hold_back_signals(sigset_t& previous);
void let_signals_through(const sigset_t& previous);

// Ignores SIGPIPE and SIGXFSZ, so that a write into a pipe whose reader has
// gone, or beyond the file-size limit, fails with an error the writer reports
// instead of killing the program with the terminal left raw.
void ignore_write_signals();
