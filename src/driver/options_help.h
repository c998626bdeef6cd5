// The usage text, the --help text and the version.
#pragma once

#include <cstdio>

// Writes the usage text (the options every version has had), one line after
// the other.
void print_usage(FILE* out);

// Writes the usage text followed by one line per option or form added since.
void print_help(FILE* out);

// Writes "decosim VERSION".
void print_version(FILE* out);
