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

constexpr int MOST_SMALL_STEP = 8;
constexpr int JUMP_BITS = 9;

Code code_for(int previous_step, int step) {
    if (step == previous_step) return Code::SAME;
    if (step - previous_step == 1 || step - previous_step == -1) return Code::NUDGE;
    if (step == 0) return Code::STOP;
    if (step >= -MOST_SMALL_STEP && step <= MOST_SMALL_STEP) return Code::SMALL;
    return Code::JUMP;
}

// Bits written first to last, each byte filled from its high bit; the last byte's unused low
// bits are 0.
class BitWriter {
  public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void put(std::uint32_t value, int bits) {
        for (int bit = bits - 1; bit >= 0; --bit) {
            if (used_ % 8 == 0) out_.push_back(0);
            if ((value >> bit) & 1) out_.back() = std::uint8_t(out_.back() | (0x80 >> used_ % 8));
            ++used_;
        }
    }

  private:
    std::vector<std::uint8_t>& out_;
    unsigned used_ = 0;
};

void put_column(BitWriter& bits, int previous_step, int step, std::uint16_t column) {
    switch (code_for(previous_step, step)) {
    case Code::SAME:
        bits.put(0b0, 1);
        break;
    case Code::NUDGE:
        bits.put(0b10, 2);
        bits.put(step < previous_step, 1);
        break;
    case Code::STOP:
        bits.put(0b110, 3);
        break;
    case Code::SMALL:
        bits.put(0b1110, 4);
        bits.put(step < 0, 1);
        bits.put(std::uint32_t((step < 0 ? -step : step) - 1), 3);
        break;
    case Code::JUMP:
        bits.put(0b1111, 4);
        bits.put(column, JUMP_BITS);
        break;
    }
}

// ---- Writing ----

void put_varint(std::vector<std::uint8_t>& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(std::uint8_t(value | 0x80));
        value >>= 7;
    }
    out.push_back(std::uint8_t(value));
}

std::uint64_t zigzag(std::int64_t value) {
    return (std::uint64_t(value) << 1) ^ (value < 0 ? ~std::uint64_t(0) : 0);
}

// A clock read kept one up, so that "none yet" (UINT32_MAX) takes one byte.
std::uint64_t clock_read(std::uint32_t read) {
    return std::uint32_t(read + 1u);
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int byte = 0; byte < 4; ++byte) out.push_back(std::uint8_t(value >> (8 * byte)));
}

std::vector<std::uint8_t> body_of(const Game& game) {
    std::vector<std::uint8_t> body;
    body.push_back(std::uint8_t(game.keys));
    put_varint(body, zigzag(game.played_at_s));
    put_varint(body, game.start_time_of_day_us);
    put_varint(body, clock_read(game.last_tick_read));
    put_varint(body, clock_read(game.last_hundredth_read));
    put_varint(body, game.keys_typed.size());
    std::uint64_t moment = 0;
    for (const TimedKey& key : game.keys_typed) {
        put_varint(body, key.at_us - moment);
        body.push_back(key.character);
        body.push_back(key.scan);
        moment = key.at_us;
    }
    put_varint(body, game.columns.size());
    BitWriter bits(body);
    int column = 0, step = 0;
    for (const std::uint16_t next : game.columns) {
        const int next_step = next - column;
        put_column(bits, step, next_step, next);
        column = next, step = next_step;
    }
    put_varint(body, game.frames);
    put_varint(body, game.final_count);
    put_u32(body, game.screens_hash);
    put_varint(body, game.checkpoints.size());
    body.insert(body.end(), game.checkpoints.begin(), game.checkpoints.end());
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
    // Bit `at_bit` of the bytes left, counted from the first byte's high bit; it must be there.
    bool bit(std::size_t at_bit) const {
        return (bytes_[at_ + at_bit / 8] >> (7 - at_bit % 8)) & 1;
    }
    void skip(std::size_t count) { at_ += count; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// The bits of the columns' code, from where the reader stands.
class BitReader {
  public:
    explicit BitReader(Reader& reader) : reader_(reader), bits_(reader.left() * 8) {}
    std::optional<std::uint32_t> get(int count) {
        if (bits_ - used_ < std::size_t(count)) return std::nullopt;
        std::uint32_t value = 0;
        for (int n = 0; n < count; ++n) value = value << 1 | reader_.bit(used_++);
        return value;
    }
    // Past the last byte begun, whose unused bits must be 0; false when they are not.
    bool close() {
        for (; used_ % 8 != 0; ++used_)
            if (reader_.bit(used_)) return false;
        reader_.skip(used_ / 8);
        return true;
    }

  private:
    Reader& reader_;
    std::size_t bits_, used_ = 0;
};

// The step a code says, after the step before; nothing when the bits run out, or when a
// shorter code would have said the same.
std::optional<int> get_step(BitReader& bits, int previous_step, int column) {
    int ones = 0;
    while (ones < 4) {
        const auto bit = bits.get(1);
        if (!bit) return std::nullopt;
        if (!*bit) break;
        ++ones;
    }
    std::optional<int> step;
    Code code = Code::SAME;
    if (ones == 0) {
        step = previous_step;
    } else if (ones == 1) {
        code = Code::NUDGE;
        if (const auto left = bits.get(1)) step = previous_step + (*left ? -1 : 1);
    } else if (ones == 2) {
        code = Code::STOP;
        step = 0;
    } else if (ones == 3) {
        code = Code::SMALL;
        const auto left = bits.get(1), size = bits.get(3);
        if (left && size) step = (*left ? -1 : 1) * int(*size + 1);
    } else {
        code = Code::JUMP;
        if (const auto to = bits.get(JUMP_BITS)) step = int(*to) - column;
    }
    if (!step || code_for(previous_step, *step) != code) return std::nullopt;
    return step;
}

bool read_columns(Reader& body, std::vector<std::uint16_t>& columns) {
    const auto count = body.varint();
    // Each column takes a bit at least: no more are read, nor room made for them.
    if (!count || *count > body.left() * 8) return false;
    columns.reserve(std::size_t(*count));
    BitReader bits(body);
    int column = 0, step = 0;
    for (std::uint64_t n = 0; n < *count; ++n) {
        const auto next = get_step(bits, step, column);
        if (!next) return false;
        step = *next;
        column += step;
        // Beyond 0 to 65535 it could not be kept; within, a column past 319 is a fault below.
        if (column < 0 || column > std::numeric_limits<std::uint16_t>::max()) return false;
        columns.push_back(std::uint16_t(column));
    }
    return bits.close();
}

bool read_keys(Reader& body, std::vector<TimedKey>& keys) {
    constexpr std::size_t LEAST_KEY_BYTES = 3; // a one-byte moment, the character, the scan
    const auto count = body.varint();
    if (!count || *count > body.left() / LEAST_KEY_BYTES) return false;
    keys.reserve(std::size_t(*count));
    std::uint64_t moment = 0;
    for (std::uint64_t n = 0; n < *count; ++n) {
        const auto after = body.varint();
        const auto character = body.byte(), scan = body.byte();
        if (!after || !character || !scan || *after > ~std::uint64_t(0) - moment) return false;
        moment += *after;
        keys.push_back({moment, *character, *scan});
    }
    return true;
}

std::optional<std::uint32_t> get_clock_read(Reader& body) {
    const auto kept = body.varint(std::numeric_limits<std::uint32_t>::max());
    if (!kept) return std::nullopt;
    return std::uint32_t(*kept - 1); // 0 is UINT32_MAX, "none yet"
}

// The body's fields into the game; false when they do not read as written.
bool read_body(Reader body, Game& game) {
    const auto keys = body.byte();
    const auto played_at = body.varint();
    const auto time_of_day = body.varint();
    const auto tick = get_clock_read(body);
    const auto hundredth = get_clock_read(body);
    if (!keys || !played_at || !time_of_day || !tick || !hundredth) return false;
    game.keys = KeyTable(*keys);
    game.played_at_s = std::int64_t((*played_at >> 1) ^ (~(*played_at & 1) + 1)); // zigzag
    game.start_time_of_day_us = *time_of_day;
    game.last_tick_read = *tick;
    game.last_hundredth_read = *hundredth;
    if (!read_keys(body, game.keys_typed) || !read_columns(body, game.columns)) return false;
    const auto frames = body.varint(std::numeric_limits<std::uint32_t>::max());
    const auto count = body.varint(std::numeric_limits<std::uint16_t>::max());
    const auto hash = body.u32();
    const auto checkpoints = body.varint();
    if (!frames || !count || !hash || !checkpoints || *checkpoints != body.left()) return false;
    game.frames = std::uint32_t(*frames);
    game.final_count = std::uint16_t(*count);
    game.screens_hash = *hash;
    for (std::uint64_t n = 0; n < *checkpoints; ++n) game.checkpoints.push_back(*body.byte());
    return true;
}

constexpr std::size_t CRC_BYTES = 4;

} // namespace

std::string game_fault(const Game& game) {
    if (game.keys != KeyTable::EITHER_CASE && game.keys != KeyTable::LOWER_CASE)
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
    if (!read_body(Reader(checked.subspan(file.at())), game)) return {std::nullopt, "damaged"};
    if (const std::string fault = game_fault(game); !fault.empty())
        return {std::nullopt, "damaged (" + fault + ")"};
    return {std::move(game), {}};
}

} // namespace replay
