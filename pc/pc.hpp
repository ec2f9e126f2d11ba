#pragma once
// The emulated PC: the hardware state behind machine/machine.hpp. It knows nothing of any
// host library; hosts read it to show the screen and call in to type keys.
#include "machine/machine.hpp"
#include "pc/host.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace pc {

inline constexpr int SCREEN_WIDTH = 320;
inline constexpr int SCREEN_HEIGHT = 200;
inline constexpr int SCREEN_BYTES = SCREEN_WIDTH * SCREEN_HEIGHT;
inline constexpr int TEXT_COLUMNS = 40;
inline constexpr int TEXT_ROWS = 25;
inline constexpr int CELL_SIZE = 8;
inline constexpr BYTE TEXT_FOREGROUND = 15;
inline constexpr BYTE TEXT_BACKGROUND = 0;
inline constexpr int KEY_BUFFER_SIZE = 15; // the BIOS ring holds 16 words, one always free
inline constexpr int DOS_HANDLES = 20;
inline constexpr WORD FIRST_FILE_HANDLE = 5;       // 0 to 4 are the standard devices
inline constexpr std::size_t DOS_PATH_BYTES = 128; // the longest path DOS takes, its NUL too
using host::PIT_HZ;

// One colour register: red, green, blue, 6 bits each (0 to 63).
struct Colour {
    BYTE red, green, blue;
    bool operator==(const Colour&) const = default;
};
using ColourTable = std::array<Colour, 256>;

struct TextCursor {
    BYTE row, column;
    bool operator==(const TextCursor&) const = default;
};

// A key as the BIOS stores it: scan code in the high byte, character in the low byte.
struct Key {
    BYTE character, scan;
};

struct KeyBuffer {
    std::array<Key, KEY_BUFFER_SIZE> keys{};
    int first = 0;
    int count = 0;
    bool scan_pending = false; // 07h returned 0 for an extended key; its scan code is next
    BYTE pending_scan = 0;
};

using host::Tone;

struct TimerChannel2 {
    BYTE mode_byte = 0;
    WORD divisor = 0;
    bool expecting_high_byte = false;
    bool count_loaded = false;
};

// Every DOS handle with no file behind it.
constexpr std::array<int, DOS_HANDLES> no_files() {
    std::array<int, DOS_HANDLES> files{};
    files.fill(-1);
    return files;
}

struct Hardware {
    std::array<BYTE, SCREEN_BYTES> video{};
    ColourTable colours{};
    BYTE dac_write_index = 0;
    BYTE dac_component = 0; // 0 red, 1 green, 2 blue: the index advances after blue
    TextCursor cursor{};
    KeyBuffer keyboard{};
    TimerChannel2 timer2{};
    BYTE port61 = 0;
    Tone tone{};
    // The host's file behind each handle (a platform::Handle); -1 where no file is open.
    std::array<int, DOS_HANDLES> files = no_files();
    // The name the program last asked DOS to open, whether it opened or not ("" before any),
    // NUL-terminated, cut at DOS's longest path: each of its screens shows a picture of its own.
    std::array<char, DOS_PATH_BYTES> opened_last{};
    std::uint32_t last_tick_read = UINT32_MAX;
    std::uint32_t last_hundredth_read = UINT32_MAX;
    // Set by every change to video memory or the colour table; a host clears it when it
    // presents the screen.
    bool screen_changed = true;
};

// The one PC of this process.
extern Hardware THE_PC;
inline Hardware& the_pc() {
    return THE_PC;
}

// Power on: video memory and colour table cleared, no key typed, speaker off, no file open.
void power_on();

// The screen changed since the host last took it (video memory or the colour table was
// written): true once for each change, so that a host shows only complete new screens.
inline bool take_screen_change(Hardware& pc) {
    return std::exchange(pc.screen_changed, false);
}

// The host types a key; false when the type-ahead buffer is full and the key is dropped.
bool type_key(Key key);

using host::DAY_US;
// The BIOS counts 1193182 / 65536 ticks a second and goes back to 0 at 1800B0h, which is a day
// of them to within a few parts in a hundred million: here the count reaches 1800B0h exactly
// at midnight.
inline constexpr std::uint32_t TICKS_A_DAY = 0x1800B0;

// The BIOS tick count at a time of day (microseconds since midnight).
constexpr std::uint32_t ticks_at(std::uint64_t time_of_day_us) {
    return std::uint32_t(time_of_day_us * TICKS_A_DAY / DAY_US);
}
// The first moment, in microseconds since midnight, at which the count reaches ticks.
constexpr std::uint64_t tick_boundary_us(std::uint32_t ticks) {
    return (std::uint64_t(ticks) * DAY_US + TICKS_A_DAY - 1) / TICKS_A_DAY;
}
// Microseconds from a time of day to the tick count's next step.
constexpr std::uint64_t us_until_next_tick(std::uint64_t time_of_day_us) {
    return tick_boundary_us(ticks_at(time_of_day_us) + 1) - time_of_day_us;
}

} // namespace pc
