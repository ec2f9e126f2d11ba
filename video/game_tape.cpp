#include "video/game_tape.hpp"

#include "screen/changed_boxes.hpp"

#include <cstring>

namespace video {
namespace {

// A moment on the tape: its kind, its time, then what it holds.
//   shown:   whether a colour table follows (it changed), the table, then the count of boxes
//            that changed and each box (x, y, width, height) with its pixels, row by row
//   speaker: whether it sounds, and at what pitch
constexpr std::uint8_t SHOWN = 1, SPEAKER = 2;

template <typename T> void put(std::vector<std::uint8_t>& bytes, const T& value) {
    const auto* from = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), from, from + sizeof value);
}

template <typename T> T take(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
    T value;
    std::memcpy(&value, &bytes[at], sizeof value);
    at += sizeof value;
    return value;
}

} // namespace

void GameTape::shown(const capture::Frame& frame, std::int64_t at_us) {
    put(bytes_, SHOWN);
    put(bytes_, at_us);
    const bool new_colours = frame.colours != last_.colours;
    put(bytes_, std::uint8_t(new_colours));
    if (new_colours) put(bytes_, frame.colours);
    const screen::Boxes boxes = screen::changed_boxes(last_.pixels, frame.pixels);
    put(bytes_, std::uint8_t(boxes.count));
    for (const screen::Box& box : boxes) {
        for (int side : {box.x, box.y, box.width, box.height}) put(bytes_, std::uint16_t(side));
        for (int y = box.y; y < box.y + box.height; ++y) {
            const BYTE* row = &frame.pixels[std::size_t(y * pc::SCREEN_WIDTH + box.x)];
            bytes_.insert(bytes_.end(), row, row + box.width);
        }
    }
    last_ = frame;
}

void GameTape::speaker(bool sounding, double hertz, std::int64_t at_us) {
    put(bytes_, SPEAKER);
    put(bytes_, at_us);
    put(bytes_, std::uint8_t(sounding));
    put(bytes_, hertz);
}

bool GameTape::Player::next(Moment& moment) {
    const std::vector<std::uint8_t>& bytes = tape_.bytes_;
    if (at_ >= bytes.size()) return false;
    const auto kind = take<std::uint8_t>(bytes, at_);
    moment.at_us = take<std::int64_t>(bytes, at_);
    if (kind == SPEAKER) {
        moment.kind = Moment::Kind::SPEAKER;
        moment.sounding = take<std::uint8_t>(bytes, at_) != 0;
        moment.hertz = take<double>(bytes, at_);
        return true;
    }
    moment.kind = Moment::Kind::SHOWN;
    if (take<std::uint8_t>(bytes, at_) != 0) screen_.colours = take<pc::ColourTable>(bytes, at_);
    const int boxes = take<std::uint8_t>(bytes, at_);
    for (int i = 0; i < boxes; ++i) {
        const int x = take<std::uint16_t>(bytes, at_), y = take<std::uint16_t>(bytes, at_);
        const int width = take<std::uint16_t>(bytes, at_), height = take<std::uint16_t>(bytes, at_);
        for (int row = y; row < y + height; ++row) {
            std::memcpy(&screen_.pixels[std::size_t(row * pc::SCREEN_WIDTH + x)], &bytes[at_],
                        std::size_t(width));
            at_ += std::size_t(width);
        }
    }
    return true;
}

} // namespace video
