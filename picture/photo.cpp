#include "picture/photo.hpp"

#include "machine/machine.hpp"

const BYTE ERRORMSG[6] = {'E', 'r', 'r', 'o', 'r', '$'};
BYTE HEADER[HEADERSIZE]{};
BYTE PALETTE[PALETTESIZE]{};
BYTE SCRLINE[LINESIZE]{};

const char WALLPAPERSTART[] = "start.bmp";
const char WALLPAPERINSTRUCTIONS[] = "Instru.bmp";
const char WALLPAPERCREDITS[] = "Credits.bmp";
const char WALLPAPERGAME[] = "wallgm.bmp";
const char WALLPAPEREND[] = "TheEnd.bmp";

const PHOTOARRAY PHOTOSTARTARRAY{WALLPAPERSTART, ERRORMSG, HEADER, PALETTE, SCRLINE};
const PHOTOARRAY PHOTOINSTRUCTIONSARRAY{WALLPAPERINSTRUCTIONS, ERRORMSG, HEADER, PALETTE, SCRLINE};
const PHOTOARRAY PHOTOCREDITSARRAY{WALLPAPERCREDITS, ERRORMSG, HEADER, PALETTE, SCRLINE};
const PHOTOARRAY PHOTOGAMEARRAY{WALLPAPERGAME, ERRORMSG, HEADER, PALETTE, SCRLINE};
const PHOTOARRAY PHOTOENDARRAY{WALLPAPEREND, ERRORMSG, HEADER, PALETTE, SCRLINE};

WORD OPENPHOTO = NOFILE;

void PRINTPHOTOBYARRAY(const PHOTOARRAY* record) {
    PRINTPHOTO(record->name, record->errortext, record->header, record->palette, record->line);
}

void PRINTPHOTO(const char* name, const BYTE* errortext, BYTE* header, BYTE* palette, BYTE* line) {
    const WORD handle = OPENFILE(name, errortext);
    // After a failed open nothing more is drawn, so the message stays on the screen as it was.
    if (handle == NOFILE) return;
    READHEADER(header, handle);
    READPALETTE(palette);
    COPYPAL(palette);
    COPYBITMAP(line);
    CLOSEFILE(handle);
}

WORD OPENFILE(const char* name, const BYTE* errortext) {
    const machine::DosOpenResult opened =
        machine::dos_open_file(name, machine::DOS_ACCESS_READ_ONLY);
    if (opened.carry) {
        machine::dos_string_output(errortext);
        return OPENPHOTO = NOFILE;
    }
    return OPENPHOTO = opened.ax;
}

// The count a read delivers is not examined: a short file leaves the rest of a buffer as it was.
void READHEADER(BYTE* header, WORD handle) {
    machine::dos_read_file(handle, HEADERSIZE, header);
}

void READPALETTE(BYTE* palette) {
    machine::dos_read_file(OPENPHOTO, PALETTESIZE, palette);
}

// The file keeps 8 bits per component; the colour registers take 6, hence the shift by 2.
void COPYPAL(const BYTE* palette) {
    machine::port_out(machine::PORT_DAC_WRITE_INDEX, 0);
    for (WORD entry = 0; entry < 256; ++entry) {
        const BYTE* bgr0 = palette + entry * 4;
        machine::port_out(machine::PORT_DAC_DATA, BYTE(bgr0[2] >> 2));
        machine::port_out(machine::PORT_DAC_DATA, BYTE(bgr0[1] >> 2));
        machine::port_out(machine::PORT_DAC_DATA, BYTE(bgr0[0] >> 2));
    }
}

// Rows are stored bottom-up: the file's first row is the screen's last line.
void COPYBITMAP(BYTE* line) {
    for (WORD row = PHOTOROWS; row >= 1; --row) {
        machine::dos_read_file(OPENPHOTO, LINESIZE, line);
        machine::video_memory_write(WORD((row - 1) * LINESIZE), line, LINESIZE);
    }
}

void CLOSEFILE(WORD handle) {
    machine::dos_close_file(handle);
}
