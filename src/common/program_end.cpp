#include "common/program_end.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

bool fail(ProgramEnd& end, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(end.message, sizeof end.message, format, arguments);
    va_end(arguments);
    end.exit_status = 1;
    return false;
}

bool fail_as_perror(ProgramEnd& end, const char* name, int error_number)
{
    return fail(end, "%s: %s\n", name, std::strerror(error_number));
}

bool fail_to_write(ProgramEnd& end, const char* name, int error_number)
{
    return fail(end, "decosim: %s: %s\n", name, std::strerror(error_number));
}

bool stop_with(ProgramEnd& end, int exit_status)
{
    end.exit_status = exit_status;
    end.message[0] = '\0';
    return false;
}
