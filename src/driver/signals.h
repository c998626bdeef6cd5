// Signals: every signal that ends the run gives the terminal back first and
// the program exits with the conventional status 128 + the signal number;
// Ctrl-Z suspends with the terminal given back, and the screen is drawn again
// when the program goes on. Every log line and recorded leg is already in its
// file, since both are written through, or the handler writes them (the lines
// a batch run holds in its block); the leg a recording of the run (-O) has
// open is written by the exit action.
#pragma once

#include <csignal>

#include "common/signal_lists.h"

// Installs the handlers, before the screen opens. A signal ignored when the
// program started (nohup, a background job) stays ignored.
void install_signal_handlers();

// Something the handlers of the signals that end the run do before the
// program ends, with context: it must be safe in a signal handler. One at a
// time; nullptr for none.
using ExitSignalAction = void (*)(const void* context);
void set_exit_signal_action(ExitSignalAction action, const void* context);

