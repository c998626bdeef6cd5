#include "common/program_end.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/printable_text.h"

bool fail(ProgramEnd& end, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(end.message, sizeof end.message, format, arguments);
    va_end(arguments);
    end.exit_status = 1;
    return false;
}

namespace {

// Room for a file name escaped in a message, with the reason beside it.
constexpr std::size_t QUOTED_NAME_SIZE = END_MESSAGE_SIZE - 256;

}  // namespace

bool fail_to_open(ProgramEnd& end, const char* role, const char* name, int error_number)
{
    char quoted[QUOTED_NAME_SIZE];
    return fail(end, "decosim: %s %s: %s\n", role, printable_text(name, quoted, sizeof quoted),
                std::strerror(error_number));
}

bool fail_to_write(ProgramEnd& end, const char* name, int error_number)
{
    char quoted[QUOTED_NAME_SIZE];
    return fail(end, "decosim: %s: %s\n", printable_text(name, quoted, sizeof quoted), std::strerror(error_number));
}

bool stop_with(ProgramEnd& end, int exit_status)
{
    end.exit_status = exit_status;
    end.message[0] = '\0';
    return false;
}
