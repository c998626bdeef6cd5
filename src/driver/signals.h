// Signals: every signal that ends the run gives the terminal back first and
// the program exits with the conventional status 128 + the signal number;
// Ctrl-Z suspends with the terminal given back, and the screen is drawn again
// when the program goes on. Every log line and recorded leg is already in its
// file, since both are written through.
#pragma once

// Installs the handlers, before the screen opens. A signal ignored when the
// program started (nohup, a background job) stays ignored.
void install_signal_handlers();

// Ignores SIGPIPE and SIGXFSZ, so that a write into a pipe whose reader has
// gone, or beyond the file-size limit, fails with an error the writer reports
// instead of killing the program with the terminal left raw.
void ignore_write_signals();
