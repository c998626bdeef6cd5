// How the program ends when a step below the top cannot go on: the exit
// status and the message for standard error. Loaders, parsers, the sample
// engine and the writers fill it and return false; only the top of the
// program gives the terminal back, prints the message and exits.
#pragma once

#include <cstddef>

// Capacity of the message, bytes: room for a path of the longest length the
// system takes with the text around it.
constexpr std::size_t END_MESSAGE_SIZE = 8192;

// What kind of refusal the message is, where a later step decides on it.
enum class EndCause {
    other,
    form,          // a value not in the form decosim reads ("expected ...")
    profile_form,  // a line of the replayed profile not in the form decosim reads
};

struct ProgramEnd {
    int exit_status = 0;
    char message[END_MESSAGE_SIZE] = "";  // printed as it stands (each message ends its own line)
    EndCause cause = EndCause::other;
};

// Notes the kind of the refusal end holds. Returns false, for a caller's
// "return fail(...) && ..." chain.
inline bool mark_cause(ProgramEnd& end, EndCause cause)
{
    end.cause = cause;
    return false;
}

// Sets exit status 1 and the formatted message. Returns false, for a caller's
// "return fail(end, ...)".
bool fail(ProgramEnd& end, const char* format, ...) __attribute__((format(printf, 2, 3)));

// "decosim: ROLE NAME: REASON\n" for a file of the run that could not be
// opened (role such as "profile (-p)"; the name's bytes that are not
// printable escaped), the system's error error_number as perror describes
// it; exit status 1. Returns false.
bool fail_to_open(ProgramEnd& end, const char* role, const char* name, int error_number);

// "decosim: NAME: REASON\n" for a record file that could not be written;
// exit status 1. Returns false.
bool fail_to_write(ProgramEnd& end, const char* name, int error_number);

// Fails as fail_to_write when error_number is not 0; true otherwise.
inline bool written(int error_number, const char* name, ProgramEnd& end)
{
    return error_number == 0 || fail_to_write(end, name, error_number);
}

// A normal end with exit_status and no message. Returns false.
bool stop_with(ProgramEnd& end, int exit_status);
