// Models found by name: -m NAME, where NAME holds no '/' and names no
// existing file, looks for NAME and NAME.model in the user's models directory,
// then in the installed one (and in the source tree's models/ when the program
// runs from its build directory). --list-models shows what is there.
#pragma once

#include <cstdio>

// Capacity of a directory or file path.
constexpr int MODEL_PATH_SIZE = 4096;
// The user's directory, the installed one, another installed one (the prefix
// the program runs from, when it is not the configured one), the source tree's.
constexpr int MAX_MODEL_DIRECTORIES = 4;
// The models directory under a data directory.
constexpr const char* MODELS_SUBDIRECTORY = "decosim/models";
// File name extension of a model.
constexpr const char* MODEL_EXTENSION = ".model";

struct ModelDirectories {
    char path[MAX_MODEL_DIRECTORIES][MODEL_PATH_SIZE];
    int count = 0;
};

// Where the program's data and the running binary are, for model_directories.
struct ModelPlaces {
    const char* xdg_data_home = nullptr;  // $XDG_DATA_HOME; used when it is an absolute path
    const char* home = nullptr;           // $HOME, for ~/.local/share without XDG_DATA_HOME
    const char* installed = nullptr;      // the configured install prefix's models directory
    const char* prefix_models = nullptr;  // the models directory of the prefix the binary runs from, or null
    const char* source = nullptr;         // the source tree's models/ when run from the build directory, or null
};

// The directories searched, in order, without repeats: the user's
// (XDG_DATA_HOME/decosim/models, default ~/.local/share/decosim/models), the
// prefix the binary runs from, the configured install directory, the source
// tree's models/.
void model_directories(const ModelPlaces& places, ModelDirectories& directories);

// The directories for this process: its environment, the build's
// configuration and where the running binary is.
void this_program_model_directories(ModelDirectories& directories);

// What the search for an -m argument found.
enum class ModelSearch {
    path,        // the argument holds '/' or names an existing path: open it as given
    found,       // a regular file DIR/argument or DIR/argument.model
    not_a_file,  // DIR/argument or DIR/argument.model exists but is no regular file
    nowhere,     // no such name in any directory
};

// The file an -m argument names: the argument itself when it holds '/' or
// names an existing path; otherwise the first of DIR/argument or
// DIR/argument.model over the directories in order that exists (search tells
// whether it is a regular file); the argument itself when there is none.
const char* find_model(const char* argument, const ModelDirectories& directories, char (&found)[MODEL_PATH_SIZE],
                       ModelSearch& search);

// What a path is when it is no regular file: "a directory", "a FIFO", "a
// device", "a socket", or the system's reason it cannot be told.
const char* kind_of_file(const char* path);

// Every *.model file of the directories (a name found in an earlier
// directory hides the same name in a later one), with its compartment count
// and the first line of its leading comment: as text, grouped by directory
// (each directory searched is named, also when it holds none), or as CSV rows
// of name, compartments, description and file.
void list_models(FILE* out, bool csv, const ModelDirectories& directories);
