#include "display/bar_graphs.h"

#include <cmath>
#include <cstring>

#include "common/whole_numbers.h"
#include "display/number_texts.h"
#include "display/terminal.h"

namespace {

// Columns to the left of the bars (the bar starts in BAR_COLUMN) plus one:
// the cut index leaves the last column of the width for the '>' or the text.
constexpr int COLUMNS_BEFORE_CUT = BAR_COLUMN + 1;
// Pressure above which the pressure graph compresses, fsw absolute.
constexpr float PRESSURE_THRESHOLD_FSW = 100.0f;
// Pressure differences are judged in thousandths of an fsw.
constexpr double TREND_RESOLUTION_PER_FSW = 1000.0;

int ceil_to_int(double value)
{
    return saturate_to_int(std::ceil(value));
}

// What one graph draws in one compartment's row.
struct GraphRow {
    BarRow bar;
    char value_text[1 + NUMBER_TEXT_SIZE];  // the blank, then the number
};

using RowBuilder = void (*)(const RunState&, const CompartmentTable&, int i, BarScale scale, int width, GraphRow& row);

void build_percent_row(const RunState& run, const CompartmentTable& table, int i, BarScale scale, int width,
                       GraphRow& row)
{
    // " %4.2f": the blank, then the pressure, never narrower than four
    // characters ("0.00").
    row.value_text[0] = ' ';
    const int text_length
        = 1 + format_hundredths(row.value_text + 1, static_cast<double>(table.n2_pressure[i]) * run.units.factor);
    row.bar = percent_bar_row(percent_tenths(table, i), scale, text_length, width);
}

void build_pressure_row(const RunState&, const CompartmentTable& table, int i, BarScale scale, int width, GraphRow& row)
{
    row.value_text[0] = '\0';
    row.bar = pressure_bar_row(table.n2_pressure[i], shown_allowance(table, i), scale, width);
}

void draw_compartment_number(int row, int i, int leading_compartment)
{
    char text[LINE_BUFFER_SIZE];
    format_int(text, i + 1);
    put_styled_text(row, COMPARTMENT_NUMBER_COLUMN, text,
                    i == leading_compartment ? TextStyle::reverse : TextStyle::normal);
}

// Draws the bar's cells from BAR_COLUMN, a buffer's worth at a time, each
// piece clipped to the screen like every other text.
void draw_bar(int row, const BarRow& bar)
{
    const int cells = bar_cells_drawn(bar);
    char piece[LINE_BUFFER_SIZE];
    for (int start = 0; start < cells; start += LINE_BUFFER_SIZE - 1) {
        const int rest = cells - start;
        bar_cells_text(bar, start, rest < LINE_BUFFER_SIZE - 1 ? rest : LINE_BUFFER_SIZE - 1, piece);
        put_styled_text(row, BAR_COLUMN + start, piece, TextStyle::underline_reverse);
    }
}

// The steps both graphs share: header, then per compartment the number, the
// trend mark, the bar and the value text.
void draw_bar_graph(const RunState& run, const CompartmentTable& table, int leading_compartment, const char* header,
                    BarScale scale, RowBuilder build_row)
{
    clear_from(HEADER_ROW, BAR_COLUMN);
    put_text(HEADER_ROW, BAR_COLUMN, header);
    const int width = bar_width(run.screen_width, run.screen_columns);
    GraphRow graph_row;
    for (int i = 0; i < table.compartment_count; ++i) {
        const int row = compartment_row(i);
        draw_compartment_number(row, i, leading_compartment);
        const char mark[2] = {trend_mark(run.inspired_n2, table.n2_pressure[i]), '\0'};
        put_text(row, TREND_COLUMN, mark);
        clear_from(row, BAR_COLUMN);
        build_row(run, table, i, scale, width, graph_row);
        draw_bar(row, graph_row.bar);
        put_text(row, BAR_COLUMN + bar_cells_drawn(graph_row.bar), graph_row.value_text);
    }
}

}  // namespace

double percent_tenths(const CompartmentTable& table, int i)
{
    return std::floor(1000.0 * m_value_fraction(table, static_cast<int16_t>(i)));
}

BarRow percent_bar_row(double tenths, BarScale scale, int value_text_length, int width)
{
    BarRow row;
    row.length = ceil_to_int(tenths * chars_per_percent_tenth(scale));
    row.blank_length = full_loading_chars(scale);
    row.cut_index = width - COLUMNS_BEFORE_CUT - value_text_length;
    return row;
}

BarRow pressure_bar_row(float n2_pressure, float m_value, BarScale scale, int width)
{
    const double chars = chars_per_fsw(scale);
    BarRow row;
    row.length = ceil_to_int(n2_pressure * chars);
    row.blank_length = ceil_to_int(m_value * chars);
    row.cut_index = width - COLUMNS_BEFORE_CUT;
    return row;
}

int bar_cells_drawn(const BarRow& row)
{
    if (row.cut_index < 0 || row.length <= 0)
        return 0;
    return row.length > row.cut_index ? row.cut_index + 1 : row.length;
}

char bar_cell(const BarRow& row, int j)
{
    if (j == row.cut_index)
        return '>';
    return j < row.blank_length ? ' ' : '*';
}

void bar_cells_text(const BarRow& row, int start, int count, char* text)
{
    const int blanks_left = row.blank_length - start;
    const int blanks = blanks_left < 0 ? 0 : blanks_left < count ? blanks_left : count;
    std::memset(text, ' ', static_cast<std::size_t>(blanks));
    std::memset(text + blanks, '*', static_cast<std::size_t>(count - blanks));
    const int cut = row.cut_index - start;
    if (cut >= 0 && cut < count)
        text[cut] = '>';
    text[count] = '\0';
}

char trend_mark(float inspired_n2, float n2_pressure)
{
    const double difference = (static_cast<double>(inspired_n2) - n2_pressure) * TREND_RESOLUTION_PER_FSW;
    const int d = saturate_to_int(std::trunc(difference));
    if (d > 0)
        return '>';
    return d < 0 ? '<' : ' ';
}

int bar_width(int screen_width, int screen_columns)
{
    return screen_width < screen_columns ? screen_width : screen_columns;
}

void draw_percent_bars(const RunState& run, const CompartmentTable& table, int leading_compartment)
{
    bool compressed = false;
    for (int i = 0; i < table.compartment_count; ++i)
        compressed = compressed || table.n2_pressure[i] > shown_allowance(table, i);
    const HeaderText& header = table.bubble_allowance ? (compressed ? bubble_header_200 : bubble_header_100)
                                                      : (compressed ? percent_header_200 : percent_header_100);
    draw_bar_graph(run, table, leading_compartment, header.text,
                   compressed ? COMPRESSED_SCALE : NORMAL_SCALE, build_percent_row);
}

void draw_pressure_bars(const RunState& run, const CompartmentTable& table, const BarHeaders& headers,
                        int leading_compartment)
{
    bool compressed = false;
    for (int i = 0; i < table.compartment_count; ++i)
        compressed = compressed || table.n2_pressure[i] > PRESSURE_THRESHOLD_FSW;
    draw_bar_graph(run, table, leading_compartment,
                   compressed ? headers.pressure_header_20 : headers.pressure_header_10,
                   compressed ? COMPRESSED_SCALE : NORMAL_SCALE, build_pressure_row);
}
