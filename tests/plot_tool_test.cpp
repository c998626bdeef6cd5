// tools/decosim-plot on logs written by the program itself: the picture it
// draws, and the files it refuses.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

// Initialised at run time in declaration order, so SOURCE_DIR has to stay above PLOT_TOOL, which
// is built from it.
const std::string SOURCE_DIR = DECOSIM_SOURCE_DIR;
const std::string PLOT_TOOL = SOURCE_DIR + "/tools/decosim-plot";
// Size of the pictures the tool draws, pixels.
constexpr std::uint32_t PICTURE_WIDTH = 1000;
// PNG size of a run without a mode option. Two tests compare it with the size read from the
// picture's own header.
constexpr std::uint32_t PICTURE_HEIGHT = 750;
// Size of the pictures of --mvalues, --heatmap and --compare, pixels.
constexpr std::uint32_t MODE_PICTURE_WIDTH = 1200;
// Holds for both output formats: is_picture() checks PNG and SVG files against the same pair of
// numbers.
constexpr std::uint32_t MODE_PICTURE_HEIGHT = 800;

// True for anything stat() can reach, a directory as well as a file. Any failure of stat() counts
// as absent, not just a missing name.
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
    // The two names are fixed, so a second call with the same scratch directory would overwrite
    // the first call's profile and log. Callers use a fresh directory for each replay; batch_log()
    // takes a name instead.
    const std::string profile = scratch.file("dive.prof");
    const std::string log = scratch.file("dive.log");
    write_file(profile, profile_text);
    std::vector<std::string> arguments = {"-m", "models/" + model, "-p", profile, "-l", log};
    arguments.insert(arguments.end(), extra_arguments.begin(), extra_arguments.end());
    TerminalSession session(decosim_options(arguments, SOURCE_DIR));
    // EXPECT, not ASSERT: the ASSERT macros return without a value and do not compile in a
    // function that returns one. The path therefore comes back even after a failed run, and the
    // callers check the log's contents before they use it.
    EXPECT_EQ(session.wait_exit(20000), 0) << session.screen_dump();
    return log;
}

// Reads four bytes, most significant first, the order PNG uses. The caller must make sure that
// offset + 4 does not pass the end of bytes.
std::uint32_t big_endian_32(const std::string& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    // Each round moves the earlier bytes up by eight bits: 00 00 03 E8 gives 0, 0, 3, then 3 * 256
    // + 232 = 1000. Without the cast to unsigned char, a byte such as E8 could be sign-extended
    // and would then set all the higher bits.
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// A PNG file: the signature, then the IHDR chunk with the picture's size.
::testing::AssertionResult is_png_of_size(const std::string& path, std::uint32_t width, std::uint32_t height)
{
    // A file that cannot be read becomes empty text and fails the length check below, so a missing
    // picture is reported as one of 0 bytes.
    const std::string bytes = read_file(path).value_or("");
    static const std::string SIGNATURE = "\x89PNG\r\n\x1a\n";
    // 33 bytes are the 8 of the signature plus a whole IHDR chunk: 4 for the length, 4 for the
    // type, 13 of data and 4 of checksum. Past this check the reads below, which end at byte 23,
    // stay inside the string.
    if (bytes.size() < 33)
        return ::testing::AssertionFailure() << path << " holds " << bytes.size() << " bytes";
    if (bytes.compare(0, SIGNATURE.size(), SIGNATURE) != 0)
        return ::testing::AssertionFailure() << path << " does not begin with the PNG signature";
    // The chunk's length stands at offset 8 and its type at 12, so its data begins at 16 with the
    // width, followed by the height at 20.
    if (big_endian_32(bytes, 8) != 13 || bytes.compare(12, 4, "IHDR") != 0)
        return ::testing::AssertionFailure() << path << ": no IHDR chunk after the signature";
    const std::uint32_t found_width = big_endian_32(bytes, 16);
    const std::uint32_t found_height = big_endian_32(bytes, 20);
    if (found_width != width || found_height != height)
        return ::testing::AssertionFailure()
            << path << " is " << found_width << " x " << found_height << ", not " << width << " x " << height;
    return ::testing::AssertionSuccess();
}

// One run of the program and the picture drawn from its log. title_start and samples are checked
// on the log before the tool is started, so a changed log format shows up as such and not as a
// fault of the picture.
struct DrawingCase {
    const char* what;
    const char* model;
    std::vector<std::string> extra_arguments;  // options of the logged run
    const char* title_start;                   // how the log's third line begins
    std::size_t samples;                       // sample lines the replay logs
    bool explicit_output;                      // -o given, else LOG.png
};

// Takes each case through the whole chain: replay on a terminal, check of the log, run of the
// tool, check of the picture's header. The picture's contents are not compared.
TEST(PlotTool, DrawsLogsOfEveryFormAsPictures)
{
    // The profile used below lasts 3 + 6 + 2 = 11 minutes, which gives 11 samples at one a minute
    // and 22 with -s 0.5. A change to the profile has to change these counts too.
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
        // A new directory for every case keeps the fixed file names of logged_replay() apart and
        // makes sure no picture of an earlier case is found.
        ScratchDirectory scratch;
        ASSERT_TRUE(scratch.ok());
        // Two dives with a surface interval between them.
        const std::string log = logged_replay(scratch, drawing.model, drawing.extra_arguments, "40 3\n0 6\n20 2\n");
        const std::string log_text = read_file(log).value_or("");
        ASSERT_NE(log_text.find(drawing.title_start), std::string::npos) << log_text;
        ASSERT_EQ(sample_lines(log_text).size(), drawing.samples) << log_text;

        // The default name appends to the whole log name and does not replace its extension:
        // dive.log gives dive.log.png.
        const std::string picture = drawing.explicit_output ? scratch.file("picture.png") : log + ".png";
        std::vector<std::string> command = {PLOT_TOOL, log};
        if (drawing.explicit_output) {
            command.push_back("-o");
            command.push_back(picture);
        }
        const CommandResult result = run_command(command);
        EXPECT_EQ(result.status, 0) << result.error_output;
        EXPECT_TRUE(is_png_of_size(picture, PICTURE_WIDTH, PICTURE_HEIGHT));
        // The default name is free to be checked here because this case's directory is new and the
        // requested picture has another name.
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
    // The damaged files below are cut from this text, so its form is checked first; a log of
    // another shape would make the line numbers they expect meaningless.
    ASSERT_EQ(sample_lines(log_text).size(), 3u) << log_text;
    // The label of the sixth and last compartment, padded to six characters, ends the header. With
    // its newline that makes the 7 characters added below, so header_end is the offset of the
    // first sample.
    const std::size_t labels_end = log_text.find("c06   \n");
    ASSERT_NE(labels_end, std::string::npos) << log_text;
    const std::size_t header_end = labels_end + 7;
    const std::string header = log_text.substr(0, header_end);
    // The search starts at the first sample, and the + 1 takes its newline along, so that further
    // lines can be appended directly.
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
        // All cases share one path, so a picture left by an earlier case would be taken for this
        // one's. The result is ignored because normally there is nothing to remove.
        std::remove((path + ".png").c_str());
        write_file(path, file.text);
        // No -o is given, so a picture drawn by mistake would land at the default name, which is
        // where the last check of the loop looks.
        const CommandResult result = run_command({PLOT_TOOL, path});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.error_output.find("not a decosim log"), std::string::npos) << result.error_output;
        EXPECT_NE(result.error_output.find(path), std::string::npos) << result.error_output;
        EXPECT_NE(result.error_output.find(file.reason), std::string::npos) << result.error_output;
        EXPECT_FALSE(file_exists(path + ".png"));
    }

    // For a file that does not exist, the message has to name the path, but the words "not a
    // decosim log" are not asked for.
    const std::string missing = scratch.file("no-such.log");
    const CommandResult result = run_command({PLOT_TOOL, missing});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.error_output.find(missing), std::string::npos) << result.error_output;
    EXPECT_FALSE(file_exists(missing + ".png"));
}

// ---- The pictures of --mvalues, --heatmap and --compare ----

// A data file the tool hands to gnuplot: blocks two empty lines apart, each
// with its comment line and rows of numbers (NaN for an empty value).
struct DataBlock {
    // The text after the leading "# ". It stays empty if the block has no comment line, and a
    // later comment line in the same block replaces an earlier one.
    std::string comment;
    std::vector<std::vector<double>> rows;
};

std::vector<DataBlock> data_blocks(const std::string& path)
{
    // Starting with one block keeps back() valid from the first line on. It also means that a
    // missing or empty file yields one block without rows, not an empty vector, so a caller that
    // checks for one block has to check its rows as well.
    std::vector<DataBlock> blocks(1);
    int empty_lines = 0;
    for (const std::string& line : lines_of(read_file(path).value_or(""))) {
        if (line.empty()) {
            ++empty_lines;
            continue;
        }
        // The new block is opened when the next line with text arrives, not at the empty lines
        // themselves, so empty lines at the end of the file add no block. A single empty line does
        // not separate blocks.
        if (empty_lines >= 2)
            blocks.emplace_back();
        empty_lines = 0;
        if (line[0] == '#') {
            // Drops the "#" and the character after it. substr() throws for a line shorter than
            // two characters, so a comment line must have at least that second one.
            blocks.back().comment = line.substr(2);
            continue;
        }
        std::vector<double> row;
        std::istringstream fields(line);
        // Splits at tabs and not at any white space, so an empty field between two tabs keeps its
        // column. strtod() turns text that is no number into 0.
        for (std::string field; std::getline(fields, field, '\t');)
            row.push_back(field == "NaN" ? std::nan("") : std::strtod(field.c_str(), nullptr));
        blocks.back().rows.push_back(row);
    }
    return blocks;
}

// The numbers of a log's sample line: the depth, then every compartment's value.
std::vector<double> logged_numbers(const std::string& sample_line)
{
    std::vector<double> numbers;
    std::istringstream fields(sample_line);
    // The >> operator skips the tab after the depth and the padding between values alike, and the
    // loop ends at the first thing that is no number. The depth is element 0, so compartment i,
    // counted from 0, is element i + 1.
    for (double value; fields >> value;)
        numbers.push_back(value);
    return numbers;
}

// Replays profile_text through model (a name -m finds in the source tree's
// models/) with --batch and options, and returns the log's path.
std::string batch_log(const ScratchDirectory& scratch, const std::string& name, const std::string& model,
                      const std::vector<std::string>& options, const std::string& profile_text)
{
    // The caller's name keeps several logs apart in one scratch directory; using a name twice
    // overwrites the earlier profile and log.
    const std::string profile = scratch.file(name + ".prof");
    const std::string log = scratch.file(name + ".log");
    write_file(profile, profile_text);
    std::vector<std::string> words = {DECOSIM_BINARY, "-m", model, "-p", profile, "--batch", "-l", log};
    words.insert(words.end(), options.begin(), options.end());
    // XDG_DATA_HOME points at a name that the tests never create, so a model of the same name in
    // the user's own data directory cannot take the place of the source tree's.
    const CommandResult result = run_command(words, {{"XDG_DATA_HOME", scratch.file("no-data-home")}}, {"TERM"});
    EXPECT_EQ(result.status, 0) << result.error_output;
    return log;
}

// The tool with arguments, looking for models by name only in the source
// tree (no user's models directory).
CommandResult plot(const ScratchDirectory& scratch, std::vector<std::string> arguments)
{
    // The vector is passed by value, so putting the tool's path in front changes this copy and
    // leaves the caller's list, such as a refusal case's, as it was.
    arguments.insert(arguments.begin(), PLOT_TOOL);
    return run_command(arguments, {{"XDG_DATA_HOME", scratch.file("no-data-home")}});
}

::testing::AssertionResult is_svg_of_size(const std::string& path, std::uint32_t width, std::uint32_t height)
{
    const std::string text = read_file(path).value_or("");
    // Both attributes are searched for as one piece of text, so they have to follow each other in
    // this order with one space between them.
    const std::string size = "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
    if (text.compare(0, 5, "<?xml") != 0 || text.find("<svg") == std::string::npos)
        return ::testing::AssertionFailure() << path << " is not an SVG file";
    if (text.find(size) == std::string::npos)
        return ::testing::AssertionFailure() << path << " is not " << width << " x " << height;
    // The closing tag is looked for because a file cut off while being written would still pass
    // the checks of its beginning.
    if (text.find("</svg>") == std::string::npos)
        return ::testing::AssertionFailure() << path << " ends before its </svg>";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult is_picture(const std::string& path)
{
    // The size is tested first because size() - 4 would wrap around for a shorter path. A path
    // with any other ending is checked as a PNG.
    const bool svg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
    return svg ? is_svg_of_size(path, MODE_PICTURE_WIDTH, MODE_PICTURE_HEIGHT)
               : is_png_of_size(path, MODE_PICTURE_WIDTH, MODE_PICTURE_HEIGHT);
}

// A point of a data file, (x, y) within tolerance.
::testing::AssertionResult is_point(const std::vector<double>& row, double x, double y, double tolerance)
{
    // The size test comes first so that row[0] and row[1] are not read from a shorter row. Further
    // columns are ignored, and a tolerance of 0 asks for exact values.
    if (row.size() < 2 || std::fabs(row[0] - x) > tolerance || std::fabs(row[1] - y) > tolerance) {
        auto failure = ::testing::AssertionFailure() << "expected (" << x << ", " << y << "), found (";
        for (double value : row)
            failure << value << " ";
        return failure << ")";
    }
    return ::testing::AssertionSuccess();
}

// A dive with stops on the Workman model with slopes (M0 of compartment 1:
// 104 fsw, slope 1.8), logged in feet or in metres (the profile then in
// metres: 39.6 m is the deepest depth logged).
TEST(PlotTool, MValueDiagramHoldsTheModelsLinesAndTheCompartmentsPaths)
{
    struct DiagramCase {
        const char* what;
        std::vector<std::string> options;  // of the logged run
        const char* profile;
        // Turns the model table's fsw into the unit of the log: 1 for feet, 0.3048 for metres.
        double factor;  // display units per foot
        // Has to equal the greatest depth of the profile, since the M-value lines are expected to
        // end there.
        double deepest;  // display units
        const char* output;
    };
    const DiagramCase cases[] = {
        {"feet, no factors", {}, "130 25\n50 1\n30 2\n10 5\n0 10\n", 1.0, 130.0, "mvalues.png"},
        {"metres, GF 30/85, SVG", {"-u", "m", "-g", "30:85"}, "39.6 25\n15 1\n9 2\n3 10\n0 10\n", 0.3048, 39.6,
         "mvalues.svg"},
    };
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "usn-workman-1965-slopes.model", model));
    // A reference into model, which therefore has to outlive the loop. The expected lines are
    // computed from this table, not from numbers written into the test.
    const CompartmentTable& table = model.table;
    for (const DiagramCase& diagram : cases) {
        SCOPED_TRACE(diagram.what);
        ScratchDirectory scratch;
        ASSERT_TRUE(scratch.ok());
        // The model by name, as -m finds it; the percent log tells the leading compartment.
        std::vector<std::string> options = diagram.options;
        // -P goes into a copy. The same dive is logged twice, as pressures for the tool and, with
        // the unchanged options, as percentages for finding the leading compartment further down.
        options.push_back("-P");
        const std::string log = batch_log(scratch, "dive", "usn-workman-1965-slopes", options, diagram.profile);
        const std::string percent_log
            = batch_log(scratch, "percent", "usn-workman-1965-slopes", diagram.options, diagram.profile);
        const std::string picture = scratch.file(diagram.output);
        const std::string data = scratch.file("data");
        const CommandResult result = plot(scratch, {"--mvalues", log, "-o", picture, "--data", data});
        ASSERT_EQ(result.status, 0) << result.error_output;
        EXPECT_TRUE(is_picture(picture));

        const double f = diagram.factor;
        // 33 fsw, which is 10.0584 in metres. Depths become ambient pressures by adding it, so it
        // is also the x of every line's left end.
        const double surface = 33.0 * f;  // ambient pressure at the surface, display units
        const std::vector<DataBlock> lines = data_blocks(data + "/mvalue-lines.tsv");
        ASSERT_EQ(lines.size(), 9u);
        for (int i = 0; i < table.compartment_count; ++i) {
            SCOPED_TRACE(lines[static_cast<std::size_t>(i)].comment);
            const std::vector<std::vector<double>>& line = lines[static_cast<std::size_t>(i)].rows;
            ASSERT_EQ(line.size(), 2u);
            // The left end is M0 at the surface. For compartment 1 in feet that is (33, 104), and
            // the right end is (130 + 33, 104 + 1.8 * 130) = (163, 338). The slope is pressure
            // over depth in the same unit and so needs no factor.
            EXPECT_TRUE(is_point(line[0], surface, table.m_value[i] * f, 1e-4));
            EXPECT_TRUE(is_point(line[1], diagram.deepest + surface,
                                 table.m_value[i] * f + table.m_value_slope[i] * diagram.deepest, 1e-3));
        }

        // Every path starts saturated at the surface and ends at the last
        // logged sample (the log holds 0.1 display units).
        const std::vector<std::string> samples = sample_lines(read_file(log).value_or(""));
        // back() on the next line needs at least one sample.
        ASSERT_FALSE(samples.empty());
        const std::vector<double> last = logged_numbers(samples.back());
        const std::vector<DataBlock> paths = data_blocks(data + "/paths.tsv");
        ASSERT_EQ(paths.size(), 9u);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE(paths[i].comment);
            // One point more than there are samples, for the start at the surface, which the log
            // does not hold.
            ASSERT_EQ(paths[i].rows.size(), samples.size() + 1);
            EXPECT_TRUE(is_point(paths[i].rows.front(), surface, 26.07 * f, 1e-4));
            // Rounding to 0.1 can move a logged value by up to 0.05; the extra 1e-4 leaves room
            // for the digits of the data file. The index is i + 1 because last[0] is the depth.
            EXPECT_TRUE(is_point(paths[i].rows.back(), last[0] + surface, last[i + 1], 0.05 + 1e-4));
        }

        // The leading compartment: the highest loading of the log.
        int leading = 0;
        // Lies below any loading, so the first value read replaces it. The comparison is strict:
        // among equal percentages the earliest sample, and within it the lowest compartment, stays
        // the leading one.
        double highest = -1e9;
        for (const std::string& line : sample_lines(read_file(percent_log).value_or("")))
            for (std::size_t i = 1; i < logged_numbers(line).size(); ++i)
                if (logged_numbers(line)[i] > highest) {
                    highest = logged_numbers(line)[i];
                    leading = static_cast<int>(i) - 1;
                }
        // leading counts from 0 and labels from 1, always with two digits: 0 gives c01, 8 gives
        // c09 and 9 gives c10.
        const std::string label = (leading < 9 ? "c0" : "c") + std::to_string(leading + 1);
        const std::vector<DataBlock> factor_lines = data_blocks(data + "/factor-lines.tsv");
        // The case without options has no gradient factors, and then the file must not exist at
        // all. data_blocks() has already been called on it, which is harmless, as a missing file
        // reads as one empty block.
        if (diagram.options.empty()) {
            EXPECT_FALSE(file_exists(data + "/factor-lines.tsv"));
            continue;
        }
        // LOW and HIGH: T(d, g) = P + g (M(d) - P); this dive's line runs
        // from HIGH at the surface to LOW at the first stop and below.
        ASSERT_EQ(factor_lines.size(), 3u);
        // The limits at both ends of the diagram for the leading compartment. If it were
        // compartment 1 in metres, m0 would be 104 * 0.3048 = 31.6992, and HIGH at the surface
        // 10.0584 + 0.85 * (31.6992 - 10.0584) = 28.453.
        const double m0 = table.m_value[leading] * f;
        const double m_deep = m0 + table.m_value_slope[leading] * diagram.deepest;
        const double p_deep = diagram.deepest + surface;
        // LOW, then HIGH, in the order of the first two blocks. They repeat the 30:85 of the metre
        // case, so a new case with other factors would need them taken from its options.
        const double factors[] = {0.30, 0.85};
        for (std::size_t k = 0; k < 2; ++k) {
            EXPECT_EQ(factor_lines[k].comment.substr(0, 3), label);
            ASSERT_EQ(factor_lines[k].rows.size(), 2u);
            EXPECT_TRUE(is_point(factor_lines[k].rows[0], surface, surface + factors[k] * (m0 - surface), 1e-3));
            EXPECT_TRUE(is_point(factor_lines[k].rows[1], p_deep, p_deep + factors[k] * (m_deep - p_deep), 1e-3));
        }
        // Three points are the least that can show the bend: the surface, the first stop and the
        // deepest depth.
        ASSERT_GE(factor_lines[2].rows.size(), 3u);
        // The dive's own line is compared with the two lines just checked: it has to start at the
        // surface end of HIGH (block 1) and finish at the deep end of LOW (block 0).
        EXPECT_TRUE(is_point(factor_lines[2].rows.front(), surface, factor_lines[1].rows[0][1], 1e-6));
        EXPECT_TRUE(is_point(factor_lines[2].rows.back(), p_deep, factor_lines[0].rows[1][1], 1e-3));
    }
}

// The heat map's cells are the loadings the program logs: a pressure log's
// percentages worked out by the tool, truncated, are the percent log's.
TEST(PlotTool, HeatMapCellsAreTheLoggedLoadings)
{
    ScratchDirectory scratch;
    ASSERT_TRUE(scratch.ok());
    const std::string model = "zhl16a-slopes";
    const std::string profile = "130 20\n20 3\n0 15\n60 10\n0 5\n";
    const std::string percent_log = batch_log(scratch, "percent", model, {}, profile);
    const std::string pressure_log = batch_log(scratch, "pressure", model, {"-P"}, profile);
    const std::vector<std::string> samples = sample_lines(read_file(percent_log).value_or(""));
    // 20 + 3 + 15 + 10 + 5 minutes at one sample a minute.
    ASSERT_EQ(samples.size(), 53u);

    // Collected over all four pictures. It makes sure that the profile really reaches loadings
    // beyond 100 percent, so that the comparison covers those cells too.
    bool above_allowance = false;
    // Both logs are compared with the samples of the percent log. For the pressure log this checks
    // the tool's own conversion, for the percent log that the values are passed on unchanged.
    for (const std::string& log : {percent_log, pressure_log}) {
        for (const char* output : {"heat.png", "heat.svg"}) {
            SCOPED_TRACE(log + " to " + output);
            const std::string picture = scratch.file(output);
            const std::string data = scratch.file("data");
            const CommandResult result = plot(scratch, {"--heatmap", log, "-o", picture, "--data", data});
            ASSERT_EQ(result.status, 0) << result.error_output;
            EXPECT_TRUE(is_picture(picture));
            const std::vector<DataBlock> rows = data_blocks(data + "/heat.tsv");
            ASSERT_EQ(rows.size(), 16u);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                ASSERT_EQ(rows[i].rows.size(), samples.size());
                for (std::size_t k = 0; k < samples.size(); ++k) {
                    const std::vector<double>& cell = rows[i].rows[k];
                    ASSERT_EQ(cell.size(), 3u);
                    // A cell is centred on the minute that its sample closes: sample 1 covers
                    // minutes 0 to 1 and lies at 0.5.
                    EXPECT_DOUBLE_EQ(cell[0], k + 0.5);  // the middle of sample k + 1, minutes
                    EXPECT_EQ(cell[1], static_cast<double>(i + 1));
                    // The percent log holds whole numbers cut off, not rounded, so a computed 87.9
                    // has to match a logged 87.
                    EXPECT_EQ(std::trunc(cell[2]), logged_numbers(samples[k])[i + 1])
                        << "c" << i + 1 << ", sample " << k + 1;
                    above_allowance = above_allowance || cell[2] > 100.0;
                }
            }
            const std::vector<DataBlock> depths = data_blocks(data + "/depths.tsv");
            ASSERT_EQ(depths.size(), 1u);
            // The depth line has a point at minute 0 in front of the samples. Sample k then stands
            // at minute k, so the first is at minute 1 and the last at minute 53.
            ASSERT_EQ(depths[0].rows.size(), samples.size() + 1);
            EXPECT_TRUE(is_point(depths[0].rows.front(), 0.0, 0.0, 0.0));
            EXPECT_TRUE(is_point(depths[0].rows[1], 1.0, 130.0, 0.0));
            EXPECT_TRUE(is_point(depths[0].rows.back(), 53.0, 0.0, 0.0));
        }
    }
    EXPECT_TRUE(above_allowance) << "the profile should take a compartment beyond its M-value";
}

// The NDL and the ceiling --compare works out from the logged pressures are
// the program's own: the ceilings on the screen at the end of 130 ft for 25
// minutes on the Workman model with and without slopes (docs/pictures.md), and the NDL
// that --plan prints at the end of a no-decompression plan.
TEST(PlotTool, CompareGivesTheProgramsOwnCeilingsAndNdls)
{
    // Options of both logged runs and the ceiling expected after the last minute, first for the
    // model with slopes and then for the one without.
    struct CeilingCase {
        std::vector<std::string> options;
        double slopes_ceiling_ft;
        double plain_ceiling_ft;
    };
    // The options move the ceiling in opposite directions: with slopes, -x 32 takes it from 15 ft
    // to 5 ft, while the factors 30:85 take it to 48 ft.
    const CeilingCase ceilings[] = {
        {{}, 15, 23},
        {{"-x", "32"}, 5, 8},
        {{"-g", "30:85"}, 48, 68},
        {{"-x", "32", "-g", "30:85"}, 28, 52},
    };
    for (const CeilingCase& ceiling : ceilings) {
        // These cases have no description of their own, so the options themselves name the case in
        // a failure message.
        SCOPED_TRACE(::testing::PrintToString(ceiling.options));
        ScratchDirectory scratch;
        ASSERT_TRUE(scratch.ok());
        std::vector<std::string> options = ceiling.options;
        options.push_back("-P");
        const std::string slopes = batch_log(scratch, "slopes", "usn-workman-1965-slopes", options, "130 25\n");
        const std::string plain = batch_log(scratch, "plain", "usn-workman-1965", options, "130 25\n");
        const std::string data = scratch.file("data");
        const CommandResult result
            = plot(scratch, {"--compare", slopes, plain, "-o", scratch.file("compare.png"), "--data", data});
        ASSERT_EQ(result.status, 0) << result.error_output;
        EXPECT_TRUE(is_picture(scratch.file("compare.png")));
        // The files are numbered in the order of the logs on the command line, so model-1 is the
        // model with slopes.
        const std::vector<DataBlock> first = data_blocks(data + "/model-1.tsv");
        const std::vector<DataBlock> second = data_blocks(data + "/model-2.tsv");
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u);
        // One row for each of the 25 minutes; the last row is the end of the bottom time, for
        // which the ceilings above are given.
        ASSERT_EQ(first[0].rows.size(), 25u);
        ASSERT_EQ(second[0].rows.size(), 25u);
        // Column 4 is the ceiling and column 3 the NDL. The ceilings are whole feet, so they can
        // be compared without a tolerance.
        EXPECT_EQ(first[0].rows.back()[4], ceiling.slopes_ceiling_ft);
        EXPECT_EQ(second[0].rows.back()[4], ceiling.plain_ceiling_ft);
        EXPECT_TRUE(std::isnan(first[0].rows.back()[3])) << "an NDL while decompression is required";
    }

    // plan is written DEPTH:MINUTES, with the depth in the unit that options chooses, so 12.2:10
    // with -u m:0.3048 is about 40 ft for 10 minutes.
    struct NdlCase {
        const char* plan;
        std::vector<std::string> options;
    };
    const NdlCase ndls[] = {
        {"100:10", {}},
        {"12.2:10", {"-u", "m:0.3048"}},
        {"30.5:10", {"-u", "m:0.3048", "-x", "32"}},
        {"60:20", {"-g", "40:80"}},
        {"40:5", {"-x", "32"}},
    };
    const std::string models[] = {"usn-workman-1965", "zhl16a-slopes"};
    for (const NdlCase& ndl : ndls) {
        SCOPED_TRACE(ndl.plan);
        ScratchDirectory scratch;
        ASSERT_TRUE(scratch.ok());
        std::vector<std::string> logs;
        std::vector<std::string> planned;
        for (const std::string& model : models) {
            // size() is taken before the new element is added, so the two logs are plan0.log and
            // plan1.log.
            logs.push_back(scratch.file("plan" + std::to_string(logs.size()) + ".log"));
            // batch_log() does not serve here: the dive comes from --plan and not from a profile,
            // and the CSV output is needed as well as the log. -P makes the log one that --compare
            // can work from.
            std::vector<std::string> words = {DECOSIM_BINARY, "-m", model, "--plan", ndl.plan, "--csv", "-P", "-l",
                                              logs.back()};
            words.insert(words.end(), ndl.options.begin(), ndl.options.end());
            const CommandResult result
                = run_command(words, {{"XDG_DATA_HOME", scratch.file("no-data-home")}}, {"TERM"});
            ASSERT_EQ(result.status, 0) << result.error_output;
            const std::vector<std::string> rows = lines_of(result.output);
            // The parsing below counts on this: the row has to begin with the four characters
            // "ndl," for the depth to start at offset 4.
            ASSERT_EQ(rows.back().compare(0, 4, "ndl,"), 0) << result.output;
            // ndl,DEPTH,NDL,,RUN TIME
            const std::size_t from = rows.back().find(',', 4) + 1;
            // Cuts out the third field. In "ndl,100,15,,10" the search from offset 4 finds the
            // comma at 7, so from is 8; the next comma is at 10, which leaves the two characters
            // "15".
            planned.push_back(rows.back().substr(from, rows.back().find(',', from) - from));
        }
        const std::string data = scratch.file("data");
        const CommandResult result
            = plot(scratch, {"--compare", logs[0], logs[1], "-o", scratch.file("compare.svg"), "--data", data});
        ASSERT_EQ(result.status, 0) << result.error_output;
        EXPECT_TRUE(is_picture(scratch.file("compare.svg")));
        for (std::size_t m = 0; m < planned.size(); ++m) {
            // Files count from 1 and the vectors from 0, so model-1.tsv belongs to logs[0] and
            // planned[0].
            const std::vector<DataBlock> blocks = data_blocks(data + "/model-" + std::to_string(m + 1) + ".tsv");
            ASSERT_EQ(blocks.size(), 1u);
            ASSERT_FALSE(blocks[0].rows.empty());
            const double found = blocks[0].rows.back()[3];
            // The plan prints INF where there is no limit, and the tool leaves the value empty,
            // read here as NaN. The same NaN stands for required decompression in the ceiling
            // cases, but these plans stay within their limits, so it can be matched with INF.
            EXPECT_EQ(std::isnan(found) ? std::string("INF") : std::to_string(static_cast<int>(found)), planned[m])
                << models[m];
        }
    }
}

// Logs a picture cannot be drawn from, and command lines the tool does not
// take: a message naming the reason, status 1 (2 for the command line), and
// no picture.
TEST(PlotTool, RefusesLogsAPictureCannotBeDrawnFrom)
{
    ScratchDirectory scratch;
    ASSERT_TRUE(scratch.ok());
    const std::string workman = "usn-workman-1965";
    const std::string pressures = batch_log(scratch, "pressures", workman, {"-P"}, "60 10\n0 2\n");
    const std::string percent = batch_log(scratch, "percent", workman, {}, "60 10\n0 2\n");
    // Differs from pressures by one minute at the surface at the end, which has to be enough for
    // the two profiles to count as different.
    const std::string other_dive = batch_log(scratch, "other", workman, {"-P"}, "60 10\n0 3\n");
    const std::string fathoms = batch_log(scratch, "fathoms", workman, {"-P", "-u", "fathom:0.1667"}, "10 10\n");
    write_file(scratch.file("empty.model"), "# no compartments\n");
    // Here -m gets the path of a file and not a name. The model holds nothing but a comment line,
    // so its log has depths but no compartment values.
    const std::string no_compartments = batch_log(scratch, "empty", scratch.file("empty.model"), {"-P"}, "10 1\n");
    const std::string pressure_text = read_file(pressures).value_or("");
    const std::string unknown_model = scratch.file("unknown-model.log");
    // Changes nothing but the model's name: the text from "   Sample" on is that of a good log, so
    // the missing model is the one reason left to refuse it.
    write_file(unknown_model, "Model: no-such-model" + pressure_text.substr(pressure_text.find("   Sample")));
    // A log under a picture's name: the picture would overwrite it.
    const std::string log_named_as_picture = scratch.file("pressures.png");
    write_file(log_named_as_picture, pressure_text);
    const std::string unknown_field = scratch.file("unknown-field.log");
    write_file(unknown_field, pressure_text.substr(0, pressure_text.find('\n')) + "   Helium: 20"
                                  + pressure_text.substr(pressure_text.find('\n')));

    struct Refusal {
        const char* what;
        std::vector<std::string> arguments;
        int status;
        const char* reason;  // part of the message
    };
    // Status 1 stands for logs or models that do not suit the picture, 2 for a command line the
    // tool does not take. The case of -m with several models names the same log twice, so that the
    // check for different profiles cannot be the one to refuse it. The last reason spans two lines
    // and so also fixes the short usage text that follows the message.
    const Refusal refusals[] = {
        {"M-values of a percent log", {"--mvalues", percent}, 1, "log the run with -P"},
        {"models compared from a percent log", {"--compare", pressures, percent}, 1, "log the run with -P"},
        {"two different profiles", {"--compare", pressures, other_dive}, 1, "not the profile of"},
        {"a unit of unknown factor", {"--mvalues", fathoms}, 1, "-u fathom:FACTOR"},
        {"a model found nowhere", {"--heatmap", unknown_model}, 1, "give the model file with -m"},
        {"a model of another compartment count",
         {"--mvalues", pressures, "-m", kModelsDirectory + "usn-6.model"},
         1,
         "6 compartments"},
        {"a log without compartments", {"--heatmap", no_compartments}, 1, "no compartments"},
        {"an unknown field in the header", {"--mvalues", unknown_field}, 1, "not a decosim log: line 1"},
        {"the picture over its log", {"--heatmap", log_named_as_picture, "-o", log_named_as_picture}, 1,
         "would overwrite the log"},
        {"one log to compare", {"--compare", pressures}, 2, "two logs or more"},
        {"two pictures at once", {"--mvalues", "--heatmap", pressures}, 2, "cannot be drawn at once"},
        {"a second log", {"--mvalues", pressures, percent}, 2, "only one log"},
        {"-m for several models", {"--compare", pressures, pressures, "-m", workman}, 2, "each log's own"},
        // The default picture takes -m and --data, but no unit.
        {"-u without a picture", {pressures, "-u", "fathom:0.16667"}, 2,
         "unknown option -u\nusage: decosim-plot LOG [-o OUT.png]\n"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        const std::string picture = scratch.file("refused.png");
        std::vector<std::string> arguments = refusal.arguments;
        // Cases that name no output get one, so that an unwanted picture would appear at the path
        // checked below. The case that aims the picture at its own log brings its own -o and has
        // to keep it.
        if (std::find(arguments.begin(), arguments.end(), "-o") == arguments.end()) {
            arguments.push_back("-o");
            arguments.push_back(picture);
        }
        // The log is read before and after the run because a refused command must also leave its
        // input as it was.
        const std::string before = read_file(pressures).value_or("");
        const CommandResult result = plot(scratch, arguments);
        EXPECT_EQ(result.status, refusal.status);
        EXPECT_NE(result.error_output.find(refusal.reason), std::string::npos) << result.error_output;
        EXPECT_FALSE(file_exists(picture));
        EXPECT_EQ(read_file(pressures).value_or(""), before);
    }
    // With the factor given, the unit is known.
    const CommandResult result
        = plot(scratch, {"--mvalues", fathoms, "-u", "fathom:0.1667", "-o", scratch.file("fathoms.png")});
    // The log is the very one refused above, which shows that the missing factor was the reason
    // and not something else in the file.
    EXPECT_EQ(result.status, 0) << result.error_output;
    EXPECT_TRUE(is_picture(scratch.file("fathoms.png")));
}

}  // namespace

// The default picture of a percent log of a run with gradient factors draws,
// beside the M-value line, the band of the surface limits that HIGH leaves
// each compartment, labelled; without factors, or for a pressure log, the
// picture is drawn as before, without it.
TEST(PlotTool, DefaultPictureShowsTheGradientFactorLimit)
{
    ScratchDirectory scratch;
    ASSERT_TRUE(scratch.ok());
    const char* profile = "100 20\n60 5\n20 10\n";
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "usn-workman-1965.model", model));
    const CompartmentTable& table = model.table;
    // Share of the allowance, percent, that compartment i may reach at the
    // surface with HIGH 0.85: 33 + 0.85 (M0 - 33) fsw against M0.
    double lowest = 1e9;
    // Both bounds start outside any possible limit, so the first compartment sets them.
    double highest = -1e9;
    for (int i = 0; i < table.compartment_count; ++i) {
        const double m_value = table.m_value[i];
        // A percentage counts from the saturated 26.07 fsw, not from 0, up to M0. For an M0 of
        // 104, HIGH allows 33 + 0.85 * 71 = 93.35 fsw, and 100 * (93.35 - 26.07) / (104 - 26.07)
        // is about 86.3 percent.
        const double limit = 100.0 * (33.0 + 0.85 * (m_value - 33.0) - 26.07) / (m_value - 26.07);
        lowest = std::fmin(lowest, limit);
        highest = std::fmax(highest, limit);
    }
    const std::string with_factors = batch_log(scratch, "factors", "usn-workman-1965", {"-g", "30:85"}, profile);
    const std::string data = scratch.file("data");
    // No mode option is given, so the default picture is drawn; --data keeps the gnuplot script,
    // which is where the band can be checked.
    const CommandResult drawn = plot(scratch, {with_factors, "-o", scratch.file("factors.png"), "--data", data});
    ASSERT_EQ(drawn.status, 0) << drawn.error_output;
    EXPECT_TRUE(is_png_of_size(scratch.file("factors.png"), PICTURE_WIDTH, PICTURE_HEIGHT));
    const std::string script = read_file(data + "/picture.gp").value_or("");
    char band[160];
    // The band spans the full width of the graph, from the lowest to the highest limit. The text
    // is searched for as it stands, so the wording and the six significant digits of %.6g have to
    // agree with what the tool writes.
    std::snprintf(band, sizeof band, "set object 1 rect from graph 0, first %.6g to graph 1, first %.6g", lowest,
                  highest);
    EXPECT_NE(script.find(band), std::string::npos) << band << "\n" << script;
    EXPECT_NE(script.find("'GF HIGH 85 %: surface limit"), std::string::npos) << script;

    struct Plain {
        const char* what;
        std::vector<std::string> options;
    };
    // The second case does have factors, but logs pressures, so it shows that the band depends on
    // the kind of log as well as on the factors.
    for (const Plain& plain : {Plain {"no factors", {}}, Plain {"pressures", {"-P", "-g", "30:85"}}}) {
        SCOPED_TRACE(plain.what);
        const std::string log = batch_log(scratch, "plain", "usn-workman-1965", plain.options, profile);
        // A data directory for each case, so that the script read below cannot be one left by the
        // other.
        const std::string kept = scratch.file(std::string("kept-") + (plain.options.empty() ? "a" : "b"));
        const CommandResult result = plot(scratch, {log, "-o", scratch.file("plain.png"), "--data", kept});
        ASSERT_EQ(result.status, 0) << result.error_output;
        const std::string plain_script = read_file(kept + "/picture.gp").value_or("");
        // A script that could not be read would be empty and would pass the next check without
        // proof; this line makes sure there is a real one.
        EXPECT_NE(plain_script.find("set terminal pngcairo"), std::string::npos);
        EXPECT_EQ(plain_script.find("set object 1"), std::string::npos) << plain_script;
        // Leaving out the band is a normal result and must not bring a warning with it.
        EXPECT_EQ(result.error_output, "");
    }
}
