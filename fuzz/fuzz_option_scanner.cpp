// Feeds arbitrary command lines (words separated by NUL bytes) to the option
// scanner: it must end, every argument it hands out must lie inside the
// command line's words, and a long option is a whole word beginning "--".
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "driver/options.h"
#include "driver/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    std::vector<char*> words;
    static char program[] = "decosim";
    words.push_back(program);
    for (size_t start = 0; start < size; start += std::strlen(&text[start]) + 1)
        words.push_back(&text[start]);
    words.push_back(nullptr);
    const int argc = static_cast<int>(words.size()) - 1;

    OptionScanner scanner;
    scanner.option_errors = false;
    size_t calls = 0;
    for (int letter; (letter = get_option(scanner, argc, words.data(), OPTION_STRING)) != -1;) {
        if (++calls > size + 2)
            std::abort();
        const char* argument = scanner.option_argument;
        if (argument != nullptr && (argument < text.data() || argument > text.data() + size))
            std::abort();
        if (letter == LONG_OPTION && (std::strncmp(argument, "--", 2) != 0 || argument[2] == '\0'))
            std::abort();
    }
    return 0;
}
