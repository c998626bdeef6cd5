/*
 * Escapes text one byte at a time: each byte's whole form is built in a small buffer, then
 * appended only if it fits. The terminated overload measures its text and passes it to the counted
 * one.
 */
#include "common/printable_text.h"

#include <cstdio>
#include <cstring>

namespace {
// Longest form of one byte: "\xNN".
constexpr std::size_t MAX_ESCAPE = 4;

bool is_printable(unsigned char c)
{
    return c >= ' ' && c <= '~';
}
}  // namespace

const char* printable_text(const char* text, std::size_t length, char* out, std::size_t capacity)
{
    // Without room for even the terminator, out is left unwritten.
    if (capacity == 0)
        return out;
    std::size_t used = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char escape[MAX_ESCAPE + 1];
        if (c == '\\')
            std::snprintf(escape, sizeof escape, "\\\\");
        else if (is_printable(c))
            std::snprintf(escape, sizeof escape, "%c", c);
        else
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
        const std::size_t size = std::strlen(escape);
        // Equality stops too, which keeps a byte for the terminator: capacity 5 takes one
        // four-character escape and nothing after it.
        if (used + size >= capacity)
            break;
        std::memcpy(out + used, escape, size);
        used += size;
    }
    out[used] = '\0';
    return out;
}

const char* printable_text(const char* text, char* out, std::size_t capacity)
{
    return printable_text(text, std::strlen(text), out, capacity);
}
