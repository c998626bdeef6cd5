// The log of a batch run, written in blocks: lines gather in a fixed buffer
// and go to the file with one write(2) when the buffer is full and at the end.
// A run that ends early still leaves every completed line in the file and
// nothing after it: the handlers of the ending signals pass the lines held on
// with flush_log_block_from_signal, an exit on an error passes them on before
// the program ends, and a write that fails part-way through a line has that
// line's start taken off a regular file again.
//
// Only a regular file gets blocks. A pipe, a terminal or a device is written
// through line by line, as the interactive run writes its log: a line that a
// signal cuts in the middle of its write(2) cannot be told to have arrived or
// not, and nothing there needs the speed.
#pragma once

#include <csignal>
#include <cstdio>
#include <sys/types.h>

#include "records/log_line.h"

// Bytes a block holds: room for many lines, and always for the longest one.
constexpr int LOG_BLOCK_SIZE = 65536;
static_assert(LOG_BLOCK_SIZE >= 2 * LOG_LINE_SIZE, "a block holds at least two of the longest lines");

// One per log. The fields the signal handler reads are volatile and change
// only in an order that leaves them consistent at every instruction.
struct LogBlock {
    int descriptor = -1;
    bool through = true;  // written through line by line (not a regular file)
    // The system's error number of the first failed write; nothing is
    // written after it.
    volatile std::sig_atomic_t error = 0;
    char bytes[LOG_BLOCK_SIZE];
    // bytes[0, committed) are whole lines, of which bytes[0, written) are in
    // the file. A line being formatted lies past committed.
    volatile std::sig_atomic_t committed = 0;
    volatile std::sig_atomic_t written = 0;
    // A write(2) of bytes[flight_start, committed) is under way, begun at the
    // file offset flight_offset (a regular file's; through: unknown).
    volatile std::sig_atomic_t in_flight = 0;
    volatile std::sig_atomic_t flight_start = 0;
    volatile off_t flight_offset = 0;
};

// Binds block to file, whose header lines the caller has written and flushed
// through stdio, and makes it the block that the signal handlers and an exit
// pass on. block must stay in place until finish_log_block.
void start_log_block(LogBlock& block, FILE* file);

// Where the next line goes: LOG_LINE_SIZE bytes of room.
inline char* log_block_line(LogBlock& block)
{
    return block.bytes + block.committed;
}

// Adds the line of length bytes that the caller formatted at
// log_block_line(block), and writes the block when it has no room left for
// another line (through: at once). Returns 0, or the system's error number of
// a failed write, after which the file holds whole lines only.
int commit_log_line(LogBlock& block, int length);

// Writes what the block holds and lets go of it. Returns 0, or the system's
// error number of the first failed write (of this call or an earlier one).
int finish_log_block(LogBlock& block);

// For the handlers of the signals that end the program: writes the whole
// lines that the started block holds and that are not in its file yet, with
// write(2) only (safe in a signal handler). Does nothing when no block is
// started or its file has failed.
void flush_log_block_from_signal();
