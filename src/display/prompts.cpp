#include "display/prompts.h"

#include <cstring>

namespace {

// Draws what the prompt row shows, then waits on it, until the wait ends with
// an answer or the input's end; a repaint of the whole screen in between is
// followed by the prompt row drawn again.
template <typename Draw, typename Wait>
PromptResult until_answered(Draw draw, Wait wait, const ScreenRepaint& repaint)
{
    for (;;) {
        draw();
        switch (wait()) {
        case ReplyResult::entered:
            return PromptResult::answered;
        case ReplyResult::input_closed:
            return PromptResult::input_closed;
        case ReplyResult::repaint:
            repaint.repaint(repaint.context);
            break;
        }
    }
}

}  // namespace

PromptResult ask_at_prompt(int row, const char* prompt, char (&reply)[LINE_BUFFER_SIZE], const ScreenRepaint& repaint)
{
    const int reply_column = STATUS_COLUMN + static_cast<int>(std::strlen(prompt));
    reply[0] = '\0';
    return until_answered(
        [&] {
            clear_from(row, STATUS_COLUMN);
            put_text(row, STATUS_COLUMN, prompt);
        },
        [&] { return read_reply(row, reply_column, reply, LINE_BUFFER_SIZE); }, repaint);
}

PromptResult show_notice(int row, const char* notice, const ScreenRepaint& repaint)
{
    return until_answered(
        [&] {
            clear_from(row, STATUS_COLUMN);
            put_styled_text(row, STATUS_COLUMN, notice, TextStyle::reverse);
        },
        wait_after_notice, repaint);
}

void wait_at_end_of_profile(int row, const ScreenRepaint& repaint)
{
    for (;;) {
        clear_from(row, STATUS_COLUMN);
        put_text(row, STATUS_COLUMN, END_OF_PROFILE_MESSAGE);
        refresh_screen();
        const int key = wait_for_key_press(WAIT_WITHOUT_LIMIT);
        if (take_repaint_request())
            repaint.repaint(repaint.context);
        else if (key != NO_KEY)
            return;
    }
}

void show_autodecompress_message(int row)
{
    clear_from(row, STATUS_COLUMN);
    put_styled_text(row, STATUS_COLUMN, AUTODECOMPRESS_MESSAGE, TextStyle::reverse);
}

void clear_prompt_row(int row)
{
    clear_from(row, STATUS_COLUMN);
}
