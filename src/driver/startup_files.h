// The files named on the command line. Inputs are opened for reading as the
// options are scanned, and a directory is refused. Outputs are opened only
// once everything else has been checked, and emptied only once the screen is
// known to fit, so that a refused run leaves every file as it was; an output
// that is the same file as an input or as the other output is refused.
#pragma once

#include <sys/types.h>

#include <cstdio>

#include "state/run_state.h"

// Which file a name leads to, whatever the path: device and inode.
struct FileIdentity {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool character_device = false;  // a device such as /dev/null: nothing in it can be lost
};

// The identity of an open file (unknown when the system cannot tell it).
FileIdentity identity_of(FILE* file);

// Whether two identities are one file whose contents an output would destroy
// (character devices hold no contents and may be named twice).
bool same_file(const FileIdentity& a, const FileIdentity& b);

// Opens name for reading into slot (closing a file an earlier occurrence of
// the option opened). Ends the program with status 1 when it cannot be opened
// (reported as perror reports it) or is a directory ("decosim: NAME: Is a
// directory").
void open_input(FILE*& slot, const char* name);

// An input already read or open, named in same-file refusals.
struct InputFile {
    const char* role = nullptr;  // "model", "input profile"
    FileIdentity identity;
};

// An output asked for on the command line.
struct OutputFile {
    const char* role = nullptr;  // "output profile", "log"
    const char* name = nullptr;  // nullptr: not asked for
    int descriptor = -1;         // open, not yet emptied
    bool created = false;        // this run created it
};

struct OutputFiles {
    OutputFile profile {"output profile"};
    OutputFile log {"log"};
    OutputFile recording {"recording"};  // -O
};

// Opens every requested output for writing without emptying it, creating
// those that do not exist. Ends the program with status 1, removing the files
// it created, when an output cannot be opened (reported as perror reports it)
// or is the same file as an input or as another output ("decosim: NAME is
// both the ROLE and the ROLE"). Until commit_outputs, any exit of the program
// removes the files this run created and leaves the others untouched.
void open_outputs(OutputFiles& outputs, const InputFile* inputs, int input_count);

// Empties the opened outputs and hands them to the run (profile_out, log_file,
// recording_out and their names). Ends the program with status 1 when one cannot be emptied.
void commit_outputs(OutputFiles& outputs, RunState& run);

// Ends the program after a failed write of a record file: the terminal is
// given back, "decosim: NAME: REASON" goes to standard error, status 1.
[[noreturn]] void stop_on_write_error(const char* name, int error_number);

// Stops the run as stop_on_write_error does when error_number is not 0.
inline void check_written(int error_number, const char* name)
{
    if (error_number != 0)
        stop_on_write_error(name, error_number);
}
