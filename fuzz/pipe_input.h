// Fuzz inputs read through a pipe, so that the readers are checked to read a
// stream that cannot be rewound exactly as they read a file.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

// A stream that reads data from a pipe, or nullptr when the pipe cannot be
// made or cannot hold data at once (the caller then skips the comparison).
inline FILE* pipe_holding(const uint8_t* data, size_t size)
{
    int ends[2];
    if (pipe(ends) != 0)
        return nullptr;
    const bool written = write(ends[1], data, size) == static_cast<ssize_t>(size);
    close(ends[1]);
    FILE* file = written ? fdopen(ends[0], "r") : nullptr;
    if (file == nullptr)
        close(ends[0]);
    return file;
}
