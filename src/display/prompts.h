// The prompt row: the two prompts that read a leg, the notice of a stop that
// never clears, the message of the automatic ascent and the wait at the end
// of a kept replay. While one of them waits, a change of the window's size
// (or a return from a suspension) has the whole screen drawn again by the
// caller's repaint, and the prompt or notice is drawn again over it.
#pragma once

#include "display/screen_map.h"
#include "display/terminal.h"

constexpr char DEPTH_PROMPT[] = "Enter Depth ('q' to quit): ";
constexpr char DURATION_PROMPT[] = "Enter Duration (min): ";
constexpr char AUTODECOMPRESS_MESSAGE[] = "*** autodecompressing ***";
constexpr char END_OF_PROFILE_MESSAGE[] = "end of profile: press any key";
// The message of a run that ends because the terminal's input has gone.
constexpr char INPUT_CLOSED_MESSAGE[] = "decosim: the terminal's input has closed\n";
// The narrowest screen the program runs on: the longer prompt from the
// status column, then room for a reply and the cursor after it.
constexpr int MIN_SCREEN_COLUMNS = STATUS_COLUMN + static_cast<int>(sizeof DEPTH_PROMPT - 1) + MIN_REPLY_CHARACTERS + 1;

// Draws the whole screen again; only the caller knows all that it shows.
struct ScreenRepaint {
    void (*repaint)(void* context);
    void* context;
};

// What came of a prompt or a notice.
enum class PromptResult {
    answered,      // the reply was entered, or a key took the notice away
    input_closed,  // the terminal's input has gone
};

// Shows prompt on the prompt row and reads the reply into reply.
PromptResult ask_at_prompt(int row, const char* prompt, char (&reply)[LINE_BUFFER_SIZE], const ScreenRepaint& repaint);

// Shows notice in reverse video on the prompt row until a key is pressed.
PromptResult show_notice(int row, const char* notice, const ScreenRepaint& repaint);

// Shows END_OF_PROFILE_MESSAGE on the prompt row until a key is pressed or
// the terminal's input has gone.
void wait_at_end_of_profile(int row, const ScreenRepaint& repaint);

// The message of the automatic ascent, in reverse video, on a cleared prompt
// row.
void show_autodecompress_message(int row);

// Clears the prompt row from the status column.
void clear_prompt_row(int row);
