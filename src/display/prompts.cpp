#include "display/prompts.h"

#include <cstring>

PromptResult ask_at_prompt(int row, const char* prompt, char (&reply)[LINE_BUFFER_SIZE], const ScreenRepaint& repaint)
{
    const int reply_column = STATUS_COLUMN + static_cast<int>(std::strlen(prompt));
    reply[0] = '\0';
    for (;;) {
        clear_from(row, STATUS_COLUMN);
        put_text(row, STATUS_COLUMN, prompt);
        switch (read_reply(row, reply_column, reply, LINE_BUFFER_SIZE)) {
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

PromptResult show_notice(int row, const char* notice, const ScreenRepaint& repaint)
{
    for (;;) {
        clear_from(row, STATUS_COLUMN);
        put_styled_text(row, STATUS_COLUMN, notice, TextStyle::reverse);
        switch (wait_after_notice()) {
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
