#pragma once
// The display list and what draws it: a background picture, filled rectangles, one text line.
#include "machine/words.hpp"
#include "picture/objectrect.hpp"
#include "picture/photo.hpp"

struct DISPLAYLIST {
    WORD n;                              // entries that follow: picture, n - 2 rectangles, text
    const PHOTOARRAY* picture;           // the background
    const OBJECTRECT* const* rectangles; // n - 2 of them, drawn in order
    const BYTE* text;                    // dollar-terminated, written last
};

// Draws the list: the picture, each rectangle over it, then a carriage return and the text.
// A list of fewer than 3 entries draws no rectangle.
void UPDATEDISPLAY(const DISPLAYLIST* list);
// Draws a filled rectangle row by row, top to bottom; nothing when width or height is 0.
void PRINTRECT(const OBJECTRECT* rect);
// Draws count pixels of row y from column x rightwards (a horizontal run, despite the name).
void VLINE(WORD x, WORD y, WORD count, WORD colour);
// Sets one pixel through the video BIOS; pixels below row 199 are not shown.
void PUTPIXEL(WORD x, WORD y, WORD colour);
// Writes a dollar-terminated string at the text cursor.
void PRINTSTRING(const BYTE* text);
// Returns the cursor to column 0 of its row, then writes the string.
void PRINTNEWSTRING(const BYTE* text);
