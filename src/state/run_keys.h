// The codes of the keys a run acts on, as the terminal reports them. The
// terminal turns its own codes into these; the sample engine acts on them
// without a terminal.
#pragma once

constexpr int NO_KEY = -1;             // no key was waiting
constexpr int INPUT_CLOSED = -2;       // the terminal's input has gone
constexpr int ARROW_UP_KEY = 0x10000;  // beyond every curses key code
constexpr int ARROW_DOWN_KEY = 0x10001;
