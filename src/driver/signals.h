// Signals: every signal that ends the run gives the terminal back first and
// the program exits with the conventional status 128 + the signal number;
// Ctrl-Z suspends with the terminal given back, and the screen is drawn again
// when the program goes on. Every log line and recorded leg is already in its
// file, since both are written through, or the handler writes them (the lines
// a batch run holds in its block); the leg a recording of the run (-O) has
// open is written by the exit action.
#pragma once

#include <csignal>

// Installs the handlers, before the screen opens. A signal ignored when the
// program started (nohup, a background job) stays ignored.
void install_signal_handlers();

// Ignores SIGPIPE and SIGXFSZ, so that a write into a pipe whose reader has
// gone, or beyond the file-size limit, fails with an error the writer reports
// instead of killing the program with the terminal left raw.
void ignore_write_signals();

// Something the handlers of the signals that end the run do before the
// program ends, with context: it must be safe in a signal handler. One at a
// time; nullptr for none.
using ExitSignalAction = void (*)(const void* context);
void set_exit_signal_action(ExitSignalAction action, const void* context);

// Holds back the handled signals (those that end the run, and Ctrl-Z) until
// let_signals_through, so that what runs meanwhile is never cut in the middle;
// previous receives the mask to restore.
void hold_back_signals(sigset_t& previous);
void let_signals_through(const sigset_t& previous);
