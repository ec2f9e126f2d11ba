/*
 * Draws a display list: the picture first, then the rectangles, then the text. Each rectangle is
 * split into rows and each row into single BIOS pixels on page 0.
 */
#include "picture/display.hpp"

#include "machine/machine.hpp"

void UPDATEDISPLAY(const DISPLAYLIST* list) {
    PRINTPHOTOBYARRAY(list->picture);
    // n is two more than the rectangles drawn: 5 gives 3, and below 3 there are none.
    const WORD rectangles = list->n >= 3 ? WORD(list->n - 2) : 0;
    for (WORD i = 0; i < rectangles; ++i) PRINTRECT(list->rectangles[i]);
    PRINTNEWSTRING(list->text);
}

void PRINTRECT(const OBJECTRECT* rect) {
    if (rect->width == 0 || rect->height == 0) return;
    for (WORD row = rect->y; row != WORD(rect->y + rect->height); ++row)
        VLINE(rect->x, row, rect->width, rect->colour);
}

void VLINE(WORD x, WORD y, WORD count, WORD colour) {
    for (WORD i = 0; i < count; ++i) PUTPIXEL(WORD(x + i), y, colour);
}

void PUTPIXEL(WORD x, WORD y, WORD colour) {
    machine::bios_write_pixel(BYTE(colour), x, y, 0);
}

void PRINTSTRING(const BYTE* text) {
    machine::dos_string_output(text);
}

void PRINTNEWSTRING(const BYTE* text) {
    machine::dos_character_output(13);
    PRINTSTRING(text);
}
