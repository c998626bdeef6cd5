#include "headless/model_lookup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/printable_text.h"
#include "reports/table_output.h"
#include "model/compartments.h"
#include "model/model_file.h"

namespace {

// The user's data directory below $HOME when XDG_DATA_HOME is not set.
constexpr const char* DEFAULT_DATA_HOME = ".local/share";

bool is_regular_file(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

bool exists(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0;
}

// Adds the directory made of parts joined with '/', unless it is there
// already or too long.
void add_directory(ModelDirectories& directories, std::initializer_list<const char*> parts)
{
    if (directories.count == MAX_MODEL_DIRECTORIES)
        return;
    char path[MODEL_PATH_SIZE] = "";
    int length = 0;
    for (const char* part : parts) {
        length += std::snprintf(path + length, sizeof path - static_cast<std::size_t>(length), "%s%s",
                                length == 0 ? "" : "/", part);
        if (length >= MODEL_PATH_SIZE)
            return;
    }
    for (int i = 0; i < directories.count; ++i)
        if (std::strcmp(directories.path[i], path) == 0)
            return;
    std::memcpy(directories.path[directories.count++], path, static_cast<std::size_t>(length) + 1);
}

// The directory of the running binary, resolved; false when it cannot be told.
bool program_directory(char (&directory)[MODEL_PATH_SIZE])
{
    const ssize_t length = readlink("/proc/self/exe", directory, sizeof directory - 1);
    if (length <= 0)
        return false;
    directory[length] = '\0';
    char* slash = std::strrchr(directory, '/');
    if (slash == nullptr)
        return false;
    *slash = '\0';
    return true;
}

bool same_directory(const char* a, const char* b)
{
    struct stat first;
    struct stat second;
    return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

// A model file found in a directory, for the listing.
struct ListedModel {
    std::string name;  // the file name without its extension: what -m takes
    std::string path;
};

bool has_model_extension(const std::string& file_name)
{
    const std::size_t extension = std::strlen(MODEL_EXTENSION);
    return file_name.size() > extension
        && file_name.compare(file_name.size() - extension, extension, MODEL_EXTENSION) == 0;
}

std::vector<ListedModel> models_in(const char* directory)
{
    std::vector<ListedModel> models;
    DIR* listing = opendir(directory);
    if (listing == nullptr)
        return models;
    while (const dirent* entry = readdir(listing)) {
        const std::string file_name = entry->d_name;
        if (!has_model_extension(file_name))
            continue;
        const std::string path = std::string(directory) + "/" + file_name;
        if (is_regular_file(path.c_str()))
            models.push_back({file_name.substr(0, file_name.size() - std::strlen(MODEL_EXTENSION)), path});
    }
    closedir(listing);
    std::sort(models.begin(), models.end(), [](const ListedModel& a, const ListedModel& b) { return a.name < b.name; });
    return models;
}

// Length of text without an incomplete UTF-8 character at its end (what a
// cut at the capacity of a line may leave).
std::size_t whole_characters(const char* text, std::size_t length)
{
    std::size_t start = length;
    // Back over the continuation bytes to the byte that leads them.
    while (start > 0 && length - start < 4 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return length;
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return lead >= 0xC0 && length - (start - 1) < expected ? start - 1 : length;
}

// A description as the listing shows it: cut on a character boundary, and
// control bytes escaped as the messages escape them (letters beyond ASCII
// kept).
void shown_description(const char* comment, char (&description)[CELL_SIZE])
{
    const std::size_t length = whole_characters(comment, std::strlen(comment));
    std::size_t used = 0;
    for (std::size_t i = 0; i < length && used + 5 < sizeof description; ++i) {
        const unsigned char c = static_cast<unsigned char>(comment[i]);
        if (c < 0x20 || c == 0x7F)
            used += static_cast<std::size_t>(std::snprintf(description + used, sizeof description - used, "\\x%02x", c));
        else
            description[used++] = static_cast<char>(c);
    }
    description[used] = '\0';
}

// The compartment count (or why the file is not a model) and the description.
void describe_model(const char* path, char (&compartments)[CELL_SIZE], char (&description)[CELL_SIZE])
{
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        format_cell(compartments, "-");
        format_cell(description, "(cannot be read: %s)", std::strerror(errno));
        return;
    }
    char comment[MODEL_DESCRIPTION_SIZE];
    read_model_description(file, comment);
    std::rewind(file);
    CompartmentTable table;
    float sample_period = 0.0f;
    ModelLoadError error;
    if (load_model(file, sample_period, table, error)) {
        format_cell(compartments, "%d", table.compartment_count);
        shown_description(comment, description);
    } else {
        format_cell(compartments, "-");
        format_cell(description, "(not a valid model: line %" PRId64 ": %s)", error.line, error.message);
    }
    std::fclose(file);
}

}  // namespace

void model_directories(const ModelPlaces& places, ModelDirectories& directories)
{
    directories.count = 0;
    if (places.xdg_data_home != nullptr && places.xdg_data_home[0] == '/')
        add_directory(directories, {places.xdg_data_home, MODELS_SUBDIRECTORY});
    else if (places.home != nullptr && places.home[0] != '\0')
        add_directory(directories, {places.home, DEFAULT_DATA_HOME, MODELS_SUBDIRECTORY});
    for (const char* directory : {places.prefix_models, places.installed, places.source})
        if (directory != nullptr)
            add_directory(directories, {directory});
}

void this_program_model_directories(ModelDirectories& directories)
{
    ModelPlaces places;
    places.xdg_data_home = std::getenv("XDG_DATA_HOME");
    places.home = std::getenv("HOME");
    places.installed = DECOSIM_INSTALLED_MODELS_DIR;
    char program[MODEL_PATH_SIZE];
    char prefix_models[MODEL_PATH_SIZE];
    if (program_directory(program)) {
        if (same_directory(program, DECOSIM_BUILD_DIR)) {
            places.source = DECOSIM_SOURCE_MODELS_DIR;
        } else {
            // The binary of an installation: its prefix's models, wherever
            // the installation was moved (a package installs under /usr).
            const int length
                = std::snprintf(prefix_models, sizeof prefix_models, "%s/%s", program, DECOSIM_MODELS_FROM_BINDIR);
            char resolved[PATH_MAX];
            if (length > 0 && length < MODEL_PATH_SIZE && realpath(prefix_models, resolved) != nullptr
                && std::strlen(resolved) < sizeof prefix_models)
                std::memcpy(prefix_models, resolved, std::strlen(resolved) + 1);
            if (length > 0 && length < MODEL_PATH_SIZE)
                places.prefix_models = prefix_models;
        }
    }
    model_directories(places, directories);
}

const char* find_model(const char* argument, const ModelDirectories& directories, char (&found)[MODEL_PATH_SIZE],
                       ModelSearch& search)
{
    search = ModelSearch::path;
    if (std::strchr(argument, '/') != nullptr || argument[0] == '\0' || exists(argument))
        return argument;
    for (int i = 0; i < directories.count; ++i) {
        for (const char* extension : {"", MODEL_EXTENSION}) {
            const int length = std::snprintf(found, sizeof found, "%s/%s%s", directories.path[i], argument, extension);
            struct stat status;
            if (length <= 0 || length >= MODEL_PATH_SIZE || lstat(found, &status) != 0)
                continue;
            search = is_regular_file(found) ? ModelSearch::found : ModelSearch::not_a_file;
            return found;
        }
    }
    search = ModelSearch::nowhere;
    return argument;
}

const char* kind_of_file(const char* path)
{
    struct stat status;
    if (stat(path, &status) != 0)
        return std::strerror(errno);
    if (S_ISDIR(status.st_mode))
        return "a directory";
    if (S_ISFIFO(status.st_mode))
        return "a FIFO";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return "a device";
    if (S_ISSOCK(status.st_mode))
        return "a socket";
    return "not a regular file";
}

void list_models(FILE* out, bool csv, const ModelDirectories& directories)
{
    // What -m finds in each directory: a name hides the same name later on.
    std::vector<std::vector<ListedModel>> found(static_cast<std::size_t>(directories.count));
    std::vector<std::string> seen;
    int name_width = 0;
    for (int i = 0; i < directories.count; ++i) {
        for (ListedModel& model : models_in(directories.path[i])) {
            if (std::find(seen.begin(), seen.end(), model.name) != seen.end())
                continue;
            seen.push_back(model.name);
            name_width = std::max(name_width, static_cast<int>(model.name.size()));
            found[static_cast<std::size_t>(i)].push_back(std::move(model));
        }
    }
    const OutputColumn columns[] = {
        {"Name", name_width, true},
        {"Compartments", 0},
        {"Description", 0, true},
        {"File", 0, true},
    };
    const TableOutput output {out, csv, columns, csv ? 4 : 3};
    if (csv)
        write_table_header(output);
    for (int i = 0; i < directories.count; ++i) {
        const std::vector<ListedModel>& models = found[static_cast<std::size_t>(i)];
        if (!csv) {
            char directory[CELL_SIZE];
            std::fprintf(out, "%s%s:%s\n", i == 0 ? "" : "\n",
                         printable_text(directories.path[i], directory, sizeof directory),
                         models.empty() ? " no models" : "");
            if (!models.empty())
                write_table_header(output);
        }
        for (const ListedModel& model : models) {
            char compartments[CELL_SIZE];
            char description[CELL_SIZE];
            char name[CELL_SIZE];
            char path[CELL_SIZE];
            describe_model(model.path.c_str(), compartments, description);
            const char* cells[] = {printable_text(model.name.c_str(), name, sizeof name), compartments, description,
                                   printable_text(model.path.c_str(), path, sizeof path)};
            write_table_row(output, cells);
        }
    }
}
