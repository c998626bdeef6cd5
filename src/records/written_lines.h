// The end of every write to a record file: the line is passed on to the file
// at once, and any failure on the way is reported rather than lost.
#pragma once

#include <cerrno>
#include <cstdio>

// Flushes file. Returns 0 when everything written to it since its last check
// reached the system, or the system's error number (EIO when the system gave
// none). Callers clear errno before their first write.
inline int flush_written(FILE* file)
{
    if (std::fflush(file) == 0 && std::ferror(file) == 0)
        return 0;
    return errno != 0 ? errno : EIO;
}
