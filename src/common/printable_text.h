// Text from files and command lines quoted safely in messages: bytes that are
// not printable ASCII are written as escapes, so that a file holding terminal
// control sequences cannot change the terminal while its error is reported.
#pragma once

#include <cstddef>

// Writes the length bytes of text into out (capacity bytes, always
// terminated): printable ASCII as it is, a backslash as "\\", every other byte
// (a NUL included) as "\xNN". What does not fit is left out, never cut inside
// an escape. Returns out.
const char* printable_text(const char* text, std::size_t length, char* out, std::size_t capacity);

// The same for a terminated text.
const char* printable_text(const char* text, char* out, std::size_t capacity);
