// The files named on the command line. Inputs are opened for reading as the
// options are scanned, and a directory is refused. Outputs are opened only
// once everything else has been checked, and emptied only once the screen is
// known to fit, so that a refused run leaves every file as it was; an output
// that is the same file as an input or as the other output is refused.
#pragma once

#include <sys/types.h>

#include <cstdio>

#include "common/program_end.h"
#include "state/run_state.h"

// Which file a name leads to, whatever the path: device and inode.
struct FileIdentity {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool character_device = false;  // a device such as /dev/null: nothing in it can be lost
};

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no file the run opens later becomes standard input, output or error
// (a plan written into the log, a message into a replay's log). Call before
// any file is opened.
void occupy_standard_descriptors();

// The identity of an open file (unknown when the system cannot tell it).
FileIdentity identity_of(FILE* file);

// Whether two identities are one file whose contents an output would destroy
// (character devices hold no contents and may be named twice).
bool same_file(const FileIdentity& a, const FileIdentity& b);

// How messages name each file of the run: its role and its option.
constexpr const char* MODEL_ROLE = "model (-m)";
constexpr const char* PROFILE_ROLE = "profile (-p)";
constexpr const char* OUTPUT_PROFILE_ROLE = "output profile (-o)";
constexpr const char* LOG_ROLE = "log (-l)";
constexpr const char* RECORDING_ROLE = "recording (-O)";

// Opens name for reading into slot (closing a file an earlier occurrence of
// the option opened). False, with end filled, when it cannot be opened or is
// a directory: "decosim: ROLE NAME: REASON" (role as MODEL_ROLE).
bool open_input(FILE*& slot, const char* name, const char* role, ProgramEnd& end);

// An input already read or open, named in same-file refusals.
struct InputFile {
    const char* role = nullptr;  // "model", "input profile"
    FileIdentity identity;
};

// An output asked for on the command line.
struct OutputFile {
    const char* role = nullptr;  // "output profile", "log"
    const char* option_role = nullptr;  // OUTPUT_PROFILE_ROLE, LOG_ROLE
    const char* name = nullptr;  // nullptr: not asked for
    int descriptor = -1;         // open, not yet emptied
    bool created = false;        // this run created it
};

struct OutputFiles {
    OutputFile profile {"output profile", OUTPUT_PROFILE_ROLE};
    OutputFile log {"log", LOG_ROLE};
    OutputFile recording {"recording", RECORDING_ROLE};  // -O
};

// Opens every requested output for writing without emptying it, creating
// those that do not exist. False, with end filled and the files it created
// removed, when an output cannot be opened (reported as perror reports it)
// or is the same file as an input or as another output ("decosim: NAME is
// both the ROLE and the ROLE"). Until commit_outputs, any exit of the program,
// and a signal that ends it, removes the files this run created and leaves
// the others untouched.
bool open_outputs(OutputFiles& outputs, const InputFile* inputs, int input_count, ProgramEnd& end);

// Hands the opened outputs to the run (profile_out, log_file, recording_out
// and their names), all or none: each is made a stream first, and only once
// every one is, the regular files among them are emptied. False, with end
// filled, when one cannot be (no file is emptied when a stream cannot be
// made, and the files this run created are removed).
bool commit_outputs(OutputFiles& outputs, RunFiles& files, ProgramEnd& end);

// For a signal handler, async-signal-safe: removes the outputs this run
// created and has not yet handed to the run.
void discard_uncommitted_outputs_from_signal();
