// Signals that end the run: the terminal is given back and the program exits
// with the conventional status 128 + the signal number. Every log line and
// recorded leg is already in its file, since both are written through.
#pragma once

// Installs the handlers for SIGINT, SIGTERM and SIGHUP.
void install_exit_signals();
