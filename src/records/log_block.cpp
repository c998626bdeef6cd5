#include "records/log_block.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The block the signal handlers and an exit pass on; set by start_log_block.
LogBlock* volatile started_block = nullptr;

// Keeps the compiler from moving the stores before it past the stores after
// it, as a signal handler running in between would see them.
void order_for_handler()
{
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

// A failed write of the block: no more is written, and the start of a line
// that reached a regular file without its end is taken off again.
int give_up(LogBlock& block, int error_number)
{
    block.error = error_number;
    if (block.through)
        return error_number;
    int line_end = block.written;
    while (line_end > 0 && block.bytes[line_end - 1] != '\n')
        --line_end;
    const int partial = block.written - line_end;
    const off_t end = lseek(block.descriptor, 0, SEEK_CUR);
    if (partial > 0 && end >= partial && ftruncate(block.descriptor, end - partial) != 0) {
        // The error being reported already is the one that matters.
    }
    return error_number;
}

// Writes bytes[written, committed) and empties the block. Each write(2) is
// marked in flight with the offset it starts at, so that a signal handler
// arriving before or after it can tell how much of it reached the file.
int write_block(LogBlock& block)
{
    while (block.written < block.committed) {
        const int start = block.written;
        if (!block.through)
            block.flight_offset = lseek(block.descriptor, 0, SEEK_CUR);
        block.flight_start = start;
        order_for_handler();
        block.in_flight = 1;
        order_for_handler();
        const ssize_t count = write(block.descriptor, block.bytes + start, static_cast<size_t>(block.committed - start));
        const int error_number = errno;
        if (count > 0)
            block.written = start + static_cast<int>(count);
        order_for_handler();
        block.in_flight = 0;
        if (count < 0 && error_number != EINTR)
            return give_up(block, error_number);
        if (count == 0)
            return give_up(block, EIO);
    }
    block.committed = 0;
    order_for_handler();
    block.written = 0;
    return 0;
}

// What the block holds at exit, when the run ends on an error before its end.
void write_block_at_exit()
{
    LogBlock* block = started_block;
    if (block != nullptr && block->error == 0)
        write_block(*block);
}

}  // namespace

void start_log_block(LogBlock& block, FILE* file)
{
    static bool exit_registered = false;
    if (!exit_registered)
        exit_registered = std::atexit(write_block_at_exit) == 0;
    block.descriptor = fileno(file);
    struct stat status { };
    block.through = !(fstat(block.descriptor, &status) == 0 && S_ISREG(status.st_mode));
    block.error = 0;
    block.in_flight = 0;
    block.committed = 0;
    block.written = 0;
    order_for_handler();
    started_block = &block;
}

int commit_log_line(LogBlock& block, int length)
{
    if (block.error != 0)
        return block.error;
    order_for_handler();
    block.committed = block.committed + length;
    if (block.through || LOG_BLOCK_SIZE - block.committed < LOG_LINE_SIZE)
        return write_block(block);
    return 0;
}

int finish_log_block(LogBlock& block)
{
    const int error_number = block.error != 0 ? block.error : write_block(block);
    started_block = nullptr;
    return error_number;
}

void flush_log_block_from_signal()
{
    LogBlock* block = started_block;
    if (block == nullptr || block->error != 0)
        return;
    const int saved_errno = errno;
    const int committed = block->committed;
    int from = block->written;
    if (block->in_flight != 0) {
        // Through, a cut write may have passed on part of its line: better
        // none of it again. In a regular file the offset tells how far it got.
        const off_t now = block->through ? -1 : lseek(block->descriptor, 0, SEEK_CUR);
        if (now < 0) {
            errno = saved_errno;
            return;
        }
        const off_t landed = now - block->flight_offset;
        const off_t in_flight = committed - block->flight_start;
        from = block->flight_start + static_cast<int>(landed < 0 ? 0 : landed > in_flight ? in_flight : landed);
    }
    while (from < committed) {
        const ssize_t count = write(block->descriptor, block->bytes + from, static_cast<size_t>(committed - from));
        if (count > 0)
            from += static_cast<int>(count);
        else if (count == 0 || errno != EINTR)
            break;
    }
    errno = saved_errno;
}
