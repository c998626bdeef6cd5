#include "driver/startup_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "display/terminal.h"

namespace {

// Permissions of a created output before the umask, as fopen gives them.
constexpr mode_t NEW_FILE_MODE = 0666;

// The outputs opened but not yet handed to the run, for removal at an exit
// before that.
OutputFiles* uncommitted_outputs = nullptr;

FileIdentity identity_of_descriptor(int descriptor)
{
    FileIdentity identity;
    struct stat status { };
    if (fstat(descriptor, &status) != 0)
        return identity;
    identity.known = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.character_device = S_ISCHR(status.st_mode);
    return identity;
}

void discard_output(OutputFile& output)
{
    if (output.descriptor < 0)
        return;
    close(output.descriptor);
    output.descriptor = -1;
    if (output.created)
        unlink(output.name);
    output.created = false;
}

void discard_outputs(OutputFiles& outputs)
{
    discard_output(outputs.profile);
    discard_output(outputs.log);
    discard_output(outputs.recording);
}

extern "C" void discard_uncommitted_outputs()
{
    if (uncommitted_outputs != nullptr)
        discard_outputs(*uncommitted_outputs);
}

[[noreturn]] void refuse(OutputFiles& outputs, const char* name, const char* first_role, const char* second_role)
{
    discard_outputs(outputs);
    exit_with_error("decosim: %s is both the %s and the %s\n", name, first_role, second_role);
}

void open_output(OutputFiles& outputs, OutputFile& output)
{
    if (output.name == nullptr)
        return;
    // Created here only when it did not exist, so that a refusal can remove
    // exactly what this run made.
    int descriptor = open(output.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
    output.created = descriptor >= 0;
    if (descriptor < 0 && errno == EEXIST)
        descriptor = open(output.name, O_WRONLY | O_CREAT | O_CLOEXEC, NEW_FILE_MODE);
    if (descriptor < 0) {
        const int error_number = errno;
        discard_outputs(outputs);
        errno = error_number;
        std::perror(output.name);
        std::exit(1);
    }
    output.descriptor = descriptor;
}

void refuse_outputs_naming_inputs(OutputFiles& outputs, OutputFile& output, const InputFile* inputs, int input_count)
{
    if (output.descriptor < 0)
        return;
    const FileIdentity identity = identity_of_descriptor(output.descriptor);
    for (int i = 0; i < input_count; ++i)
        if (same_file(identity, inputs[i].identity))
            refuse(outputs, output.name, inputs[i].role, output.role);
}

// Refuses two outputs that are one file.
void refuse_same_outputs(OutputFiles& outputs, const OutputFile& earlier, const OutputFile& later)
{
    if (earlier.descriptor >= 0 && later.descriptor >= 0
        && same_file(identity_of_descriptor(earlier.descriptor), identity_of_descriptor(later.descriptor)))
        refuse(outputs, later.name, earlier.role, later.role);
}

}  // namespace

FileIdentity identity_of(FILE* file)
{
    return identity_of_descriptor(fileno(file));
}

bool same_file(const FileIdentity& a, const FileIdentity& b)
{
    return a.known && b.known && a.device == b.device && a.inode == b.inode && !a.character_device;
}

void open_input(FILE*& slot, const char* name)
{
    FILE* file = std::fopen(name, "r");
    if (file == nullptr) {
        std::perror(name);
        std::exit(1);
    }
    struct stat status { };
    if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode))
        exit_with_error("decosim: %s: %s\n", name, std::strerror(EISDIR));
    if (slot != nullptr)
        std::fclose(slot);
    slot = file;
}

void open_outputs(OutputFiles& outputs, const InputFile* inputs, int input_count)
{
    uncommitted_outputs = &outputs;
    static bool cleanup_registered = false;
    if (!cleanup_registered)
        cleanup_registered = std::atexit(discard_uncommitted_outputs) == 0;
    OutputFile* const all[] = {&outputs.profile, &outputs.log, &outputs.recording};
    for (OutputFile* output : all)
        open_output(outputs, *output);
    for (OutputFile* output : all)
        refuse_outputs_naming_inputs(outputs, *output, inputs, input_count);
    for (int later = 1; later < static_cast<int>(std::size(all)); ++later)
        for (int earlier = 0; earlier < later; ++earlier)
            refuse_same_outputs(outputs, *all[earlier], *all[later]);
}

void commit_outputs(OutputFiles& outputs, RunState& run)
{
    struct Handover {
        OutputFile& output;
        FILE*& slot;
        const char*& name;
    };
    Handover handovers[] = {
        {outputs.profile, run.profile_out, run.profile_out_name},
        {outputs.log, run.log_file, run.log_name},
        {outputs.recording, run.recording_out, run.recording_out_name},
    };
    for (Handover& handover : handovers) {
        OutputFile& output = handover.output;
        if (output.descriptor < 0)
            continue;
        struct stat status { };
        const bool regular = fstat(output.descriptor, &status) == 0 && S_ISREG(status.st_mode);
        if (regular && ftruncate(output.descriptor, 0) != 0)
            stop_on_write_error(output.name, errno);
        FILE* file = fdopen(output.descriptor, "w");
        if (file == nullptr)
            stop_on_write_error(output.name, errno);
        output.descriptor = -1;
        output.created = false;
        handover.slot = file;
        handover.name = output.name;
    }
    uncommitted_outputs = nullptr;
}

void stop_on_write_error(const char* name, int error_number)
{
    exit_with_error("decosim: %s: %s\n", name, std::strerror(error_number));
}
