#pragma once
// The operations of the PC that the program uses: DOS (interrupt 21h), the video BIOS
// (interrupt 10h), the mouse driver (interrupt 33h), the I/O ports, video memory at A000h
// and the BIOS data area. The program reaches the platform through this header alone.
#include "machine/words.hpp"

namespace machine {

// --- DOS, interrupt 21h -------------------------------------------------------------------

// 02h: writes one character at the text cursor; CR (13) returns to column 0 of the row.
void dos_character_output(BYTE character);

// 07h: waits for a key and returns its character without echo; an extended key returns 0,
// and its scan code on the next call.
BYTE dos_direct_character_input();

// 09h: writes every byte before the first "$" at the text cursor.
void dos_string_output(const BYTE* text);

struct DosTime {
    BYTE hours;      // CH, 0 to 23
    BYTE minutes;    // CL, 0 to 59
    BYTE seconds;    // DH, 0 to 59
    BYTE hundredths; // DL, 0 to 99
};
// 2Ch: the local time of day.
DosTime dos_get_time();

struct DosOpenResult {
    bool carry; // set when the open failed
    WORD ax;    // the handle, or the DOS error code when carry is set
};
inline constexpr BYTE DOS_ACCESS_READ_ONLY = 0;
// 3Dh: opens a NUL-terminated name in the current directory.
DosOpenResult dos_open_file(const char* name, BYTE access_mode);

// 3Fh: reads up to count bytes into buffer from the file position; returns the bytes read
// (0 at the end of the file and for a handle that is not open).
WORD dos_read_file(WORD handle, WORD count, BYTE* buffer);

// 3Eh: releases the handle.
void dos_close_file(WORD handle);

// 4Ch: ends the process with the exit code.
[[noreturn]] void dos_terminate(BYTE exit_code);

// --- Video BIOS, interrupt 10h, and video memory -------------------------------------------

inline constexpr BYTE VIDEO_MODE_320X200X256 = 0x13;
// AH=00h: sets the mode: blanks the screen to colour 0, loads the default colour table and
// puts the text cursor at row 0, column 0.
void bios_set_video_mode(BYTE mode);

// AH=0Ch: sets the pixel at (column, row) to the colour index; off-screen pixels are ignored.
void bios_write_pixel(BYTE colour, WORD column, WORD row, BYTE page);

// Writes bytes to video memory at A000:offset (offset = row * 320 + column).
void video_memory_write(WORD offset, const BYTE* bytes, WORD count);

// --- BIOS data area ------------------------------------------------------------------------

// The low word of the timer tick count at 0040:006Ch, read without waiting (18.2 ticks/s).
WORD bios_tick_count_low();

// --- I/O ports -----------------------------------------------------------------------------

inline constexpr WORD PORT_TIMER_CHANNEL2 = 0x42;
inline constexpr WORD PORT_TIMER_MODE = 0x43;
inline constexpr WORD PORT_SPEAKER_GATE = 0x61;
inline constexpr WORD PORT_DAC_WRITE_INDEX = 0x3C8;
inline constexpr WORD PORT_DAC_DATA = 0x3C9;

void port_out(WORD port, BYTE value);
BYTE port_in(WORD port);

// --- Mouse driver, interrupt 33h -----------------------------------------------------------

// Function 0: resets the driver; the pointer stays hidden.
void mouse_reset();

struct MousePosition {
    WORD x; // CX: the screen column under the pointer, 0 to 319
    WORD y; // DX: the screen row under the pointer, 0 to 199
};
// Function 3: the pointer's position, without waiting.
MousePosition mouse_get_position();

} // namespace machine
