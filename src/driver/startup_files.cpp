#include "driver/startup_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "common/printable_text.h"

namespace {

// Room for a file name escaped in a message.
constexpr std::size_t QUOTED_FILE_NAME_SIZE = 4096;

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

bool refuse(OutputFiles& outputs, const char* name, const char* first_role, const char* second_role, ProgramEnd& end)
{
    discard_outputs(outputs);
    char quoted[QUOTED_FILE_NAME_SIZE];
    return fail(end, "decosim: %s is both the %s and the %s\n", printable_text(name, quoted, sizeof quoted), first_role,
                second_role);
}

bool open_output(OutputFiles& outputs, OutputFile& output, ProgramEnd& end)
{
    if (output.name == nullptr)
        return true;
    // Created here only when it did not exist, so that a refusal can remove
    // exactly what this run made.
    int descriptor = open(output.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
    output.created = descriptor >= 0;
    if (descriptor < 0 && errno == EEXIST)
        descriptor = open(output.name, O_WRONLY | O_CREAT | O_CLOEXEC, NEW_FILE_MODE);
    if (descriptor < 0) {
        const int error_number = errno;
        discard_outputs(outputs);
        return fail_to_open(end, output.option_role, output.name, error_number);
    }
    output.descriptor = descriptor;
    return true;
}

bool refuse_outputs_naming_inputs(OutputFiles& outputs, OutputFile& output, const InputFile* inputs, int input_count,
                                  ProgramEnd& end)
{
    if (output.descriptor < 0)
        return true;
    const FileIdentity identity = identity_of_descriptor(output.descriptor);
    for (int i = 0; i < input_count; ++i)
        if (same_file(identity, inputs[i].identity))
            return refuse(outputs, output.name, inputs[i].role, output.role, end);
    return true;
}

// Refuses two outputs that are one file.
bool refuse_same_outputs(OutputFiles& outputs, const OutputFile& earlier, const OutputFile& later, ProgramEnd& end)
{
    if (earlier.descriptor >= 0 && later.descriptor >= 0
        && same_file(identity_of_descriptor(earlier.descriptor), identity_of_descriptor(later.descriptor)))
        return refuse(outputs, later.name, earlier.role, later.role, end);
    return true;
}

}  // namespace

void occupy_standard_descriptors()
{
    constexpr int STANDARD_DESCRIPTORS = 3;
    for (int descriptor = 0; descriptor < STANDARD_DESCRIPTORS; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor: this one, as those below it are open.
        const int opened = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened != descriptor && opened >= 0)
            close(opened);
    }
}

FileIdentity identity_of(FILE* file)
{
    return identity_of_descriptor(fileno(file));
}

bool same_file(const FileIdentity& a, const FileIdentity& b)
{
    return a.known && b.known && a.device == b.device && a.inode == b.inode && !a.character_device;
}

bool open_input(FILE*& slot, const char* name, const char* role, ProgramEnd& end)
{
    FILE* file = std::fopen(name, "r");
    if (file == nullptr)
        return fail_to_open(end, role, name, errno);
    struct stat status { };
    if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        return fail_to_open(end, role, name, EISDIR);
    }
    if (slot != nullptr)
        std::fclose(slot);
    slot = file;
    return true;
}

bool open_outputs(OutputFiles& outputs, const InputFile* inputs, int input_count, ProgramEnd& end)
{
    uncommitted_outputs = &outputs;
    static bool cleanup_registered = false;
    if (!cleanup_registered)
        cleanup_registered = std::atexit(discard_uncommitted_outputs) == 0;
    OutputFile* const all[] = {&outputs.profile, &outputs.log, &outputs.recording};
    for (OutputFile* output : all)
        if (!open_output(outputs, *output, end))
            return false;
    for (OutputFile* output : all)
        if (!refuse_outputs_naming_inputs(outputs, *output, inputs, input_count, end))
            return false;
    for (int later = 1; later < static_cast<int>(std::size(all)); ++later)
        for (int earlier = 0; earlier < later; ++earlier)
            if (!refuse_same_outputs(outputs, *all[earlier], *all[later], end))
                return false;
    return true;
}

bool commit_outputs(OutputFiles& outputs, RunFiles& files, ProgramEnd& end)
{
    struct Handover {
        OutputFile& output;
        FILE*& slot;
        const char*& name;
        FILE* stream;
    };
    Handover handovers[] = {
        {outputs.profile, files.profile_out, files.profile_out_name, nullptr},
        {outputs.log, files.log_file, files.log_name, nullptr},
        {outputs.recording, files.recording_out, files.recording_out_name, nullptr},
    };
    // Every output a stream first: a failure here leaves every file as it was.
    for (Handover& handover : handovers) {
        if (handover.output.descriptor < 0)
            continue;
        handover.stream = fdopen(handover.output.descriptor, "w");
        if (handover.stream == nullptr) {
            const int error_number = errno;
            for (Handover& made : handovers)
                if (made.stream != nullptr) {
                    // The stream owns the descriptor now: closed with it.
                    std::fclose(made.stream);
                    made.output.descriptor = -1;
                    if (made.output.created)
                        unlink(made.output.name);
                    made.output.created = false;
                }
            discard_outputs(outputs);
            return fail_to_write(end, handover.output.name, error_number);
        }
    }
    // Then every regular file emptied, and the streams handed over.
    for (Handover& handover : handovers) {
        OutputFile& output = handover.output;
        if (handover.stream == nullptr)
            continue;
        struct stat status { };
        const bool regular = fstat(output.descriptor, &status) == 0 && S_ISREG(status.st_mode);
        if (regular && ftruncate(output.descriptor, 0) != 0)
            return fail_to_write(end, output.name, errno);
        output.descriptor = -1;
        output.created = false;
        handover.slot = handover.stream;
        handover.name = output.name;
    }
    uncommitted_outputs = nullptr;
    return true;
}

void discard_uncommitted_outputs_from_signal()
{
    OutputFiles* const outputs = uncommitted_outputs;
    if (outputs == nullptr)
        return;
    for (const OutputFile* output : {&outputs->profile, &outputs->log, &outputs->recording})
        if (output->descriptor >= 0 && output->created)
            unlink(output->name);
}
