#include "replay/replay_file.hpp"

#include "replay/screen_check.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace replay {
namespace {

// ---- The whole file's check: CRC-32 (the polynomial of zip and PNG) ----

constexpr std::array<std::uint32_t, 256> CRC_TABLE = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) c = CRC_TABLE[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// ---- The columns' code ----
//
// Each column is coded as its step from the column before (the first from column 0), and the
// step against the step before it (the first against 0): a hand at rest or moving steadily
// repeats its step, which costs one bit. The shortest code that fits is the one written, so
// that a file has one way only to say a game.
//
//   0                       the same step as before
//   10 s                    one column more (s = 0) or less (s = 1) than the step before
//   110                     no step: the hand stopped
//   1110 s mmm              a step of m + 1 columns, to the right (s = 0) or left (s = 1)
//   1111 ccccccccc          a jump: the column itself, 9 bits

enum class Code { SAME, NUDGE, STOP, SMALL, JUMP };

struct CodeBits {
    std::uint32_t bits;
    int count;
};
// Each code's leading bits, by Code: none is the start of another.
constexpr CodeBits CODE_BITS[] = {{0b0, 1}, {0b10, 2}, {0b110, 3}, {0b1110, 4}, {0b1111, 4}};

constexpr int MOST_SMALL_STEP = 8;
constexpr int JUMP_BITS = 9;

Code code_for(int previous_step, int step) {
    if (step == previous_step) return Code::SAME;
    if (step - previous_step == 1 || step - previous_step == -1) return Code::NUDGE;
    if (step == 0) return Code::STOP;
    if (step >= -MOST_SMALL_STEP && step <= MOST_SMALL_STEP) return Code::SMALL;
    return Code::JUMP;
}

// A clock read kept one up, so that "none yet" (UINT32_MAX) takes one byte.
std::uint32_t kept_clock_read(std::uint32_t read) {
    return read + 1u;
}
std::uint32_t clock_read_kept(std::uint32_t kept) {
    return kept - 1u;
}

std::uint64_t zigzag(std::int64_t value) {
    return (std::uint64_t(value) << 1) ^ (value < 0 ? ~std::uint64_t(0) : 0);
}
std::int64_t unzigzag(std::uint64_t value) {
    return std::int64_t((value >> 1) ^ (~(value & 1) + 1));
}

// ---- The body: one list of its fields, walked both ways ----
//
// The writer walks it out of a game, the reader into one: each field is named once, in its
// place, with what it is kept as (a clock read one up, the wall clock zigzagged, a key's moment
// after the one before). A walk takes each value as it is given and leaves it as it is kept
// (the writer), or takes no notice of what is given and leaves what the file says (the
// reader); every check below holds for what any writer writes and fails for what none does.
//
// A walk offers: byte, number (LEB128, bounded by its type; for the reader written no longer
// than it needs), u32 (four bytes, low first), count (a list's length, then room for it; the
// reader's bounded by the bytes left at `least_bits` each), bits and code (within the columns'
// bits), bits_end (past the last byte begun, its unused bits 0), and end (nothing after).

// The step a code says after the step before, at the column before; false when the walk
// fails or a shorter code would have said the same.
template <class Walk> bool walk_step(Walk& walk, int previous_step, int column, int& step) {
    Code code = code_for(previous_step, step);
    if (!walk.code(code)) return false;
    switch (code) {
    case Code::SAME:
        step = previous_step;
        break;
    case Code::NUDGE: {
        std::uint32_t less = step < previous_step;
        if (!walk.bits(less, 1)) return false;
        step = previous_step + (less ? -1 : 1);
        break;
    }
    case Code::STOP:
        step = 0;
        break;
    case Code::SMALL: {
        std::uint32_t left = step < 0, size = std::uint32_t((step < 0 ? -step : step) - 1);
        if (!walk.bits(left, 1) || !walk.bits(size, 3)) return false;
        step = (left ? -1 : 1) * int(size + 1);
        break;
    }
    case Code::JUMP: {
        std::uint32_t to = std::uint32_t(column + step);
        if (!walk.bits(to, JUMP_BITS)) return false;
        step = int(to) - column;
        break;
    }
    }
    return code_for(previous_step, step) == code;
}

// The body's fields, in their order. A field added by a later version goes at the end, walked
// only for files of that version on, so that every older file still reads as it did.
template <class Walk> bool walk_body(Walk& walk, Game& game) {
    std::uint8_t key_table = std::uint8_t(game.key_table);
    std::uint64_t played_at = zigzag(game.played_at_s);
    std::uint32_t tick = kept_clock_read(game.last_tick_read);
    std::uint32_t hundredth = kept_clock_read(game.last_hundredth_read);
    if (!walk.byte(key_table) || !walk.number(played_at) ||
        !walk.number(game.start_time_of_day_us) || !walk.number(tick) || !walk.number(hundredth))
        return false;
    game.key_table = KeyTable(key_table);
    game.played_at_s = unzigzag(played_at);
    game.last_tick_read = clock_read_kept(tick);
    game.last_hundredth_read = clock_read_kept(hundredth);

    constexpr std::size_t LEAST_KEY_BITS = 3 * 8; // a one-byte moment, the character, the scan
    if (!walk.count(game.keys_typed, LEAST_KEY_BITS)) return false;
    std::uint64_t moment = 0;
    for (TimedKey& key : game.keys_typed) {
        std::uint64_t after = key.at_us - moment; // the moments never go back (game_fault)
        if (!walk.number(after) || after > ~std::uint64_t(0) - moment) return false;
        moment = key.at_us = moment + after;
        if (!walk.byte(key.character) || !walk.byte(key.scan)) return false;
    }

    if (!walk.count(game.columns, 1)) return false; // a bit each at least
    int column = 0, step = 0;
    for (std::uint16_t& next : game.columns) {
        int next_step = next - column;
        if (!walk_step(walk, step, column, next_step)) return false;
        column += step = next_step;
        // Beyond 0 to 65535 it could not be kept; within, a column past 319 is a fault of
        // game_fault's.
        if (column < 0 || column > std::numeric_limits<std::uint16_t>::max()) return false;
        next = std::uint16_t(column);
    }
    if (!walk.bits_end()) return false;

    if (!walk.number(game.frames) || !walk.number(game.final_count) ||
        !walk.u32(game.screens_hash) || !walk.count(game.checkpoints, 8))
        return false;
    for (std::uint8_t& checkpoint : game.checkpoints)
        if (!walk.byte(checkpoint)) return false;
    return walk.end();
}

// ---- Writing ----

void put_varint(std::vector<std::uint8_t>& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(std::uint8_t(value | 0x80));
        value >>= 7;
    }
    out.push_back(std::uint8_t(value));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int byte = 0; byte < 4; ++byte) out.push_back(std::uint8_t(value >> (8 * byte)));
}

// The walk that writes: bits first to last, each byte filled from its high bit; the last
// byte's unused low bits are 0.
class Writer {
  public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    bool byte(std::uint8_t value) {
        out_.push_back(value);
        return true;
    }
    template <class Number> bool number(Number value) {
        put_varint(out_, value);
        return true;
    }
    bool u32(std::uint32_t value) {
        put_u32(out_, value);
        return true;
    }
    template <class Item> bool count(const std::vector<Item>& items, std::size_t) {
        return number(items.size());
    }
    bool bits(std::uint32_t value, int count) {
        for (int bit = count - 1; bit >= 0; --bit) {
            if (used_bits_ % 8 == 0) out_.push_back(0);
            if ((value >> bit) & 1)
                out_.back() = std::uint8_t(out_.back() | (0x80 >> used_bits_ % 8));
            ++used_bits_;
        }
        return true;
    }
    bool code(Code code) {
        const CodeBits& bits_of = CODE_BITS[int(code)];
        return bits(bits_of.bits, bits_of.count);
    }
    bool bits_end() {
        used_bits_ = 0;
        return true;
    }
    bool end() const { return true; }

  private:
    std::vector<std::uint8_t>& out_;
    unsigned used_bits_ = 0;
};

std::vector<std::uint8_t> body_of(Game game) {
    std::vector<std::uint8_t> body;
    Writer writer(body);
    walk_body(writer, game);
    return body;
}

// ---- Reading ----

// The bytes of a file or of its body, read in order. A read past the end, or of a number
// written longer than it needs, fails: nothing written reads that way.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t left() const { return bytes_.size() - at_; }
    std::size_t at() const { return at_; }
    void skip(std::size_t count) { at_ += count; }

    std::optional<std::uint8_t> byte() {
        if (left() == 0) return std::nullopt;
        return bytes_[at_++];
    }
    // LEB128: 7 bits a byte, lowest first, the high bit set on every byte but the last.
    std::optional<std::uint64_t> varint(std::uint64_t most = ~std::uint64_t(0)) {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const auto next = byte();
            if (!next) return std::nullopt;
            const std::uint64_t part = *next & 0x7F;
            if (shift == 63 && part > 1) return std::nullopt; // past 64 bits
            value |= part << shift;
            if (!(*next & 0x80)) {
                if (shift > 0 && part == 0) return std::nullopt; // a longer way to say it
                if (value > most) return std::nullopt;
                return value;
            }
        }
        return std::nullopt;
    }
    std::optional<std::uint32_t> u32() {
        if (left() < 4) return std::nullopt;
        std::uint32_t value = 0;
        for (int byte = 0; byte < 4; ++byte) value |= std::uint32_t(bytes_[at_++]) << (8 * byte);
        return value;
    }

    // The walk that reads: into the values given.
    bool byte(std::uint8_t& value) { return give(byte(), value); }
    template <class Number> bool number(Number& value) {
        return give(varint(std::numeric_limits<Number>::max()), value);
    }
    bool u32(std::uint32_t& value) { return give(u32(), value); }
    // No more are read, nor room made for them, than the bytes left could hold.
    template <class Item> bool count(std::vector<Item>& items, std::size_t least_bits) {
        const auto count = varint();
        if (!count || *count > left() * 8 / least_bits) return false;
        items.resize(std::size_t(*count));
        return true;
    }
    bool bits(std::uint32_t& value, int count) {
        if (left() * 8 - used_bits_ < std::size_t(count)) return false;
        value = 0;
        for (int n = 0; n < count; ++n) value = value << 1 | bit(used_bits_++);
        return true;
    }
    bool code(Code& code) {
        std::uint32_t read = 0, one = 0;
        for (int count = 1; count <= 4; ++count) {
            if (!bits(one, 1)) return false;
            read = read << 1 | one;
            for (int n = 0; n < int(std::size(CODE_BITS)); ++n)
                if (CODE_BITS[n].count == count && CODE_BITS[n].bits == read) {
                    code = Code(n);
                    return true;
                }
        }
        return false;
    }
    bool bits_end() {
        for (; used_bits_ % 8 != 0; ++used_bits_)
            if (bit(used_bits_)) return false;
        skip(used_bits_ / 8);
        used_bits_ = 0;
        return true;
    }
    bool end() const { return left() == 0; }

  private:
    template <class Read, class Value>
    static bool give(const std::optional<Read>& read, Value& to) {
        if (!read) return false;
        to = Value(*read);
        return true;
    }
    // Bit `at_bit` of the bytes left, counted from the first byte's high bit; it must be there.
    bool bit(std::size_t at_bit) const {
        return (bytes_[at_ + at_bit / 8] >> (7 - at_bit % 8)) & 1;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    std::size_t used_bits_ = 0; // of the columns' bits, from the byte at_
};

constexpr std::size_t CRC_BYTES = 4;

} // namespace

std::string game_fault(const Game& game) {
    if (game.key_table != KeyTable::EITHER_CASE && game.key_table != KeyTable::LOWER_CASE)
        return "an unknown key table";
    if (game.start_time_of_day_us >= DAY_US) return "a time of day past midnight";
    if (!game.keys_typed.empty() && game.keys_typed.front().at_us != 0)
        return "a start key after the start";
    for (std::size_t n = 1; n < game.keys_typed.size(); ++n)
        if (game.keys_typed[n].at_us < game.keys_typed[n - 1].at_us)
            return "a key typed before the one before it";
    for (const std::uint16_t column : game.columns)
        if (column > MOST_COLUMN) return "a column past 319";
    if (game.final_count > MOST_COUNT) return "a count past 9999";
    if (game.checkpoints.size() != checkpoints_for(game.frames))
        return "checkpoints that do not match the screens";
    return {};
}

std::vector<std::uint8_t> encode(const Game& game) {
    if (!game_fault(game).empty()) return {};
    const std::vector<std::uint8_t> body = body_of(game);
    std::vector<std::uint8_t> file(MAGIC, MAGIC + MAGIC_BYTES);
    file.push_back(VERSION);
    put_varint(file, body.size());
    file.insert(file.end(), body.begin(), body.end());
    put_u32(file, crc32(file));
    return file;
}

Decoded decode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {std::nullopt, "empty"};
    if (bytes.size() > MOST_BYTES) return {std::nullopt, "larger than 1 MB"};
    const std::size_t magic_bytes = std::min(bytes.size(), MAGIC_BYTES);
    if (!std::equal(MAGIC, MAGIC + magic_bytes, bytes.begin()))
        return {std::nullopt, "not a replay file"};
    Reader file(bytes);
    file.skip(magic_bytes);
    const auto version = file.byte();
    if (!version) return {std::nullopt, "cut short"};
    if (*version == 0) return {std::nullopt, "damaged"};
    if (*version > VERSION)
        return {std::nullopt,
                "made by a newer version of the game (version " + std::to_string(*version) + ")"};
    // The body's length says whether the file is whole before its check is read: shorter than
    // it says, it was cut short; longer, it is damaged (the writer puts the check right after).
    const auto body_bytes = file.varint();
    if (!body_bytes) return {std::nullopt, file.left() == 0 ? "cut short" : "damaged"};
    if (file.left() < CRC_BYTES || *body_bytes > file.left() - CRC_BYTES)
        return {std::nullopt, "cut short"};
    if (*body_bytes != file.left() - CRC_BYTES) return {std::nullopt, "damaged"};
    const std::span<const std::uint8_t> checked = bytes.first(bytes.size() - CRC_BYTES);
    Reader crc(bytes.last(CRC_BYTES));
    if (crc.u32() != crc32(checked)) return {std::nullopt, "damaged"};
    Game game;
    Reader body(checked.subspan(file.at()));
    if (!walk_body(body, game)) return {std::nullopt, "damaged"};
    if (const std::string fault = game_fault(game); !fault.empty())
        return {std::nullopt, "damaged (" + fault + ")"};
    return {std::move(game), {}};
}

} // namespace replay
