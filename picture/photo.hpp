#pragma once
// Picture files: a 320 x 200, 8-bit picture read from the current directory straight into the
// colour table and the screen, one row at a time.
#include "machine/words.hpp"

// The picture record: the locations of a picture's file name and of the shared error text and
// buffers.
struct PHOTOARRAY {
    const char* name;      // NUL-terminated
    const BYTE* errortext; // dollar-terminated
    BYTE* header;          // 54 bytes
    BYTE* palette;         // 1024 bytes
    BYTE* line;            // 320 bytes
};

inline constexpr WORD HEADERSIZE = 54;
inline constexpr WORD PALETTESIZE = 1024;
inline constexpr WORD LINESIZE = 320;
inline constexpr WORD PHOTOROWS = 200;
// The handle OPENFILE gives when the open fails.
inline constexpr WORD NOFILE = 0xFFFF;

extern const BYTE ERRORMSG[6];
// The buffers start zero-filled.
extern BYTE HEADER[HEADERSIZE];
extern BYTE PALETTE[PALETTESIZE];
extern BYTE SCRLINE[LINESIZE];

extern const char WALLPAPERSTART[];
extern const char WALLPAPERINSTRUCTIONS[];
extern const char WALLPAPERCREDITS[];
extern const char WALLPAPERGAME[];
extern const char WALLPAPEREND[];

extern const PHOTOARRAY PHOTOSTARTARRAY;
extern const PHOTOARRAY PHOTOINSTRUCTIONSARRAY;
extern const PHOTOARRAY PHOTOCREDITSARRAY;
extern const PHOTOARRAY PHOTOGAMEARRAY;
extern const PHOTOARRAY PHOTOENDARRAY;

// The picture that PRINTPHOTO has open, read by READPALETTE and COPYBITMAP; NOFILE at load.
extern WORD OPENPHOTO;

// Shows the picture of a record.
void PRINTPHOTOBYARRAY(const PHOTOARRAY* record);
// Shows one picture: opens, reads the header, loads the colour table, copies the rows, closes.
void PRINTPHOTO(const char* name, const BYTE* errortext, BYTE* header, BYTE* palette, BYTE* line);
// Opens the file read-only; on failure writes errortext at the text cursor and gives NOFILE.
WORD OPENFILE(const char* name, const BYTE* errortext);
// Reads the 54 header bytes (not examined).
void READHEADER(BYTE* header, WORD handle);
// Reads the 1024-byte colour table from the open picture.
void READPALETTE(BYTE* palette);
// Loads all 256 colour registers from the blue, green, red, reserved entries.
void COPYPAL(const BYTE* palette);
// Copies the 200 rows of the open picture to the screen, the file's first row to line 199.
void COPYBITMAP(BYTE* line);
// Closes the picture.
void CLOSEFILE(WORD handle);
