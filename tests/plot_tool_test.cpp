// tools/decosim-plot on logs written by the program itself: the picture it
// draws, and the files it refuses.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

const std::string SOURCE_DIR = DECOSIM_SOURCE_DIR;
const std::string PLOT_TOOL = SOURCE_DIR + "/tools/decosim-plot";
// Size of the pictures the tool draws, pixels.
constexpr std::uint32_t PICTURE_WIDTH = 1000;
constexpr std::uint32_t PICTURE_HEIGHT = 750;

bool file_exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// Replays profile_text through the program on a terminal and returns the log
// it writes with -l.
std::string logged_replay(const ScratchDirectory& scratch, const std::string& model,
                          const std::vector<std::string>& extra_arguments, const std::string& profile_text)
{
    const std::string profile = scratch.file("dive.prof");
    const std::string log = scratch.file("dive.log");
    write_file(profile, profile_text);
    std::vector<std::string> arguments = {"-m", "models/" + model, "-p", profile, "-l", log};
    arguments.insert(arguments.end(), extra_arguments.begin(), extra_arguments.end());
    TerminalSession session(decosim_options(arguments, SOURCE_DIR));
    EXPECT_EQ(session.wait_exit(20000), 0) << session.screen_dump();
    return log;
}

std::uint32_t big_endian_32(const std::string& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// A PNG file: the signature, then the IHDR chunk with the picture's size.
::testing::AssertionResult is_png_of_size(const std::string& path, std::uint32_t width, std::uint32_t height)
{
    const std::string bytes = read_file(path).value_or("");
    static const std::string SIGNATURE = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 33)
        return ::testing::AssertionFailure() << path << " holds " << bytes.size() << " bytes";
    if (bytes.compare(0, SIGNATURE.size(), SIGNATURE) != 0)
        return ::testing::AssertionFailure() << path << " does not begin with the PNG signature";
    if (big_endian_32(bytes, 8) != 13 || bytes.compare(12, 4, "IHDR") != 0)
        return ::testing::AssertionFailure() << path << ": no IHDR chunk after the signature";
    const std::uint32_t found_width = big_endian_32(bytes, 16);
    const std::uint32_t found_height = big_endian_32(bytes, 20);
    if (found_width != width || found_height != height)
        return ::testing::AssertionFailure()
            << path << " is " << found_width << " x " << found_height << ", not " << width << " x " << height;
    return ::testing::AssertionSuccess();
}

struct DrawingCase {
    const char* what;
    const char* model;
    std::vector<std::string> extra_arguments;  // options of the logged run
    const char* title_start;                   // how the log's third line begins
    std::size_t samples;                       // sample lines the replay logs
    bool explicit_output;                      // -o given, else LOG.png
};

TEST(PlotTool, DrawsLogsOfEveryFormAsPictures)
{
    const DrawingCase cases[] = {
        {"percent log, nine compartments", "usn-workman-1965.model", {}, "Depth\t% Allowed Nitrogen", 11, false},
        {"pressure log in metres, sixteen compartments",
         "zhl16a.model",
         {"-P", "-u", "m:0.3048"},
         "Depth\tCompartment pressures (m sea water abs.)",
         11,
         true},
        {"half-minute samples", "haldane-1908.model", {"-s", "0.5"}, "Depth\t% Allowed Nitrogen", 22, true},
    };
    for (const DrawingCase& drawing : cases) {
        SCOPED_TRACE(drawing.what);
        ScratchDirectory scratch;
        ASSERT_TRUE(scratch.ok());
        // Two dives with a surface interval between them.
        const std::string log = logged_replay(scratch, drawing.model, drawing.extra_arguments, "40 3\n0 6\n20 2\n");
        const std::string log_text = read_file(log).value_or("");
        ASSERT_NE(log_text.find(drawing.title_start), std::string::npos) << log_text;
        ASSERT_EQ(sample_lines(log_text).size(), drawing.samples) << log_text;

        const std::string picture = drawing.explicit_output ? scratch.file("picture.png") : log + ".png";
        std::vector<std::string> command = {PLOT_TOOL, log};
        if (drawing.explicit_output) {
            command.push_back("-o");
            command.push_back(picture);
        }
        const CommandResult result = run_command(command);
        EXPECT_EQ(result.status, 0) << result.error_output;
        EXPECT_TRUE(is_png_of_size(picture, PICTURE_WIDTH, PICTURE_HEIGHT));
        if (drawing.explicit_output) {
            EXPECT_FALSE(file_exists(log + ".png")) << "-o given, yet the default picture was written";
        }
    }
}

// Files that are not logs, most of them made from a real log by damaging one
// line: each is refused with status 1, a message that names the file, and no
// picture.
TEST(PlotTool, RefusesFilesThatAreNotLogs)
{
    ScratchDirectory scratch;
    ASSERT_TRUE(scratch.ok());
    const std::string log_text = read_file(logged_replay(scratch, "usn-6.model", {}, "60 3\n")).value_or("");
    ASSERT_EQ(sample_lines(log_text).size(), 3u) << log_text;
    const std::size_t labels_end = log_text.find("c06   \n");
    ASSERT_NE(labels_end, std::string::npos) << log_text;
    const std::size_t header_end = labels_end + 7;
    const std::string header = log_text.substr(0, header_end);
    const std::string first_sample = log_text.substr(header_end, log_text.find('\n', header_end) + 1 - header_end);

    struct NotALog {
        const char* what;
        std::string text;
        const char* reason;  // part of the message
    };
    const NotALog files[] = {
        {"a model file", read_file(SOURCE_DIR + "/models/usn-workman-1965.model").value_or(""), "line 1"},
        {"a profile file", "u:ft:1.0000\n60.0 3\n", "line 1"},
        {"an empty file", "", "line 1"},
        {"a header without samples", header, "no samples"},
        {"a sample line with a compartment missing", header + first_sample + "60.0\t1     2     3     4     5     \n",
         "line 6"},
        {"a sample line with a word for a number", header + "sixty\t1     2     3     4     5     6     \n", "line 5"},
        {"unknown column titles",
         log_text.substr(0, log_text.find("Depth")) + "Depth\tNitrogen\n" + log_text.substr(log_text.find("(ft)")),
         "line 3"},
    };
    for (const NotALog& file : files) {
        SCOPED_TRACE(file.what);
        const std::string path = scratch.file("not-a-log.txt");
        std::remove((path + ".png").c_str());
        write_file(path, file.text);
        const CommandResult result = run_command({PLOT_TOOL, path});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.error_output.find("not a decosim log"), std::string::npos) << result.error_output;
        EXPECT_NE(result.error_output.find(path), std::string::npos) << result.error_output;
        EXPECT_NE(result.error_output.find(file.reason), std::string::npos) << result.error_output;
        EXPECT_FALSE(file_exists(path + ".png"));
    }

    const std::string missing = scratch.file("no-such.log");
    const CommandResult result = run_command({PLOT_TOOL, missing});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.error_output.find(missing), std::string::npos) << result.error_output;
    EXPECT_FALSE(file_exists(missing + ".png"));
}

}  // namespace
