#include "hosts/core/overlay.hpp"

#include "pc/font.hpp"

#include <algorithm>
#include <array>

namespace core {
namespace {

constexpr int LETTER = 8;  // a letter's pixels across and down
constexpr int LINE = 10;   // from one line's top to the next
constexpr int MARGIN = 4;  // between the box and the picture's edge
constexpr int PADDING = 3; // between the box's edge and its letters
constexpr int DOT_GAP = 2; // between the recording's dot and its letters
constexpr pc::Glyph DOT = {0x3C, 0x7E, 0xFF, 0xFF, 0xFF, 0xFF, 0x7E, 0x3C};

// A box of the background's colour, scale window pixels to each letter pixel.
Overlay box(int columns_of_pixels, int rows_of_pixels, int scale) {
    Overlay overlay;
    overlay.width = (columns_of_pixels + 2 * PADDING) * scale;
    overlay.height = (rows_of_pixels + 2 * PADDING) * scale;
    overlay.argb.assign(std::size_t(overlay.width) * std::size_t(overlay.height),
                        OVERLAY_BACKGROUND);
    return overlay;
}

// A letter with its top left corner at letter pixel (x, y) inside the padding.
void draw_glyph(Overlay& overlay, const pc::Glyph& glyph, int x, int y, int scale,
                std::uint32_t colour) {
    for (int row = 0; row < LETTER; ++row)
        for (int column = 0; column < LETTER; ++column) {
            if (!(glyph[std::size_t(row)] & (0x80 >> column))) continue;
            const int left = (PADDING + x + column) * scale, top = (PADDING + y + row) * scale;
            for (int dy = 0; dy < scale; ++dy)
                std::fill_n(overlay.argb.begin() + std::ptrdiff_t(top + dy) * overlay.width + left,
                            scale, colour);
        }
}

void draw_text(Overlay& overlay, const std::string& text, int x, int y, int scale) {
    for (std::size_t i = 0; i < text.size(); ++i)
        draw_glyph(overlay, pc::glyph(BYTE(text[i])), x + int(i) * LETTER, y, scale, OVERLAY_TEXT);
}

// Where a line of text too long for columns breaks: before the last space or after the last
// "/" within a word (a path's folders) that leaves a line of at most columns letters; at
// columns when there is none.
std::size_t break_at(const std::string& text, std::size_t columns) {
    for (std::size_t at = columns; at > 0; --at)
        if (text[at] == ' ' || (at > 1 && text[at - 1] == '/' && text[at - 2] != ' ')) return at;
    return columns;
}

void wrap_into(std::vector<std::string>& lines, std::string text, std::size_t columns) {
    while (text.size() > columns) {
        const std::size_t at = break_at(text, columns);
        std::string line = text.substr(0, at);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
        text.erase(0, text.find_first_not_of(' ', at) == std::string::npos
                          ? text.size()
                          : text.find_first_not_of(' ', at));
    }
    lines.push_back(text);
}

} // namespace

int overlay_scale(int picture_height) {
    return std::max(1, (picture_height + 200) / 400);
}

std::vector<std::string> notice_lines(const std::string& text, int columns) {
    const std::size_t width = std::size_t(std::max(columns, 4));
    std::vector<std::string> lines;
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find('\n', from);
        wrap_into(lines, text.substr(from, end == std::string::npos ? end : end - from), width);
        if (end == std::string::npos) break;
        from = end + 1;
    }
    if (lines.size() > std::size_t(NOTICE_LINES)) {
        lines.resize(std::size_t(NOTICE_LINES));
        std::string& last = lines.back();
        last = last.substr(0, std::min(last.size(), width - 3)) + "...";
    }
    return lines;
}

Overlay notice_overlay(const std::string& text, const Area& picture, bool recording) {
    const int scale = overlay_scale(picture.height);
    const int columns = (picture.width / scale - 2 * MARGIN - 2 * PADDING) / LETTER;
    const std::vector<std::string> lines = notice_lines(text, columns);
    std::size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    Overlay overlay = box(int(longest) * LETTER, int(lines.size()) * LINE - (LINE - LETTER), scale);
    for (std::size_t i = 0; i < lines.size(); ++i)
        draw_text(overlay, lines[i], 0, int(i) * LINE, scale);
    overlay.x = picture.x + (picture.width - overlay.width) / 2;
    overlay.y = picture.y + MARGIN * scale;
    if (recording) { // below the sign, as far from it as the sign is from the edge
        const Overlay sign = recording_overlay(picture);
        overlay.y = sign.y + sign.height + MARGIN * scale;
    }
    return overlay;
}

Overlay recording_overlay(const Area& picture) {
    const int scale = overlay_scale(picture.height);
    const std::string words = "REC";
    Overlay overlay = box(LETTER + DOT_GAP + int(words.size()) * LETTER, LETTER, scale);
    draw_glyph(overlay, DOT, 0, 0, scale, RECORDING_RED);
    draw_text(overlay, words, LETTER + DOT_GAP, 0, scale);
    overlay.x = picture.x + picture.width - MARGIN * scale - overlay.width;
    overlay.y = picture.y + MARGIN * scale;
    return overlay;
}

} // namespace core
