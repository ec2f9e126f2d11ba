#pragma once
// The apple count: four decimal digits and a "$", most significant first. In raw form each
// digit byte is a value 0 to 9; in display form a character "0" to "9".
#include "machine/words.hpp"

inline constexpr WORD COUNTSIZE = 5;
// Four raw zeros and the "$", as the program is loaded.
inline constexpr BYTE COUNTATLOAD[COUNTSIZE] = {0, 0, 0, 0, '$'};
extern BYTE COUNTAPPLES[COUNTSIZE];

WORD ASCIITODIGIT(WORD v); // v - 48
WORD DIGITTOASCII(WORD v); // v + 48
// Display form to raw, byte by byte while the signed byte is "0" to "9".
void ASCIITONUM(BYTE* text);
// Raw form to display, byte by byte while the signed byte is 0 to 9.
void NUMTOASCII(BYTE* text);
// The bytes before the first "$" (spelled so); the text must hold a "$".
WORD STRINGLENGHT(const BYTE* text);
// Adds one to a raw text as an odometer; a carry past the first digit is dropped.
void APPENDCOUNT(BYTE* text);
// Four raw zeros again; the "$" stays.
void RESETAPPLESCOUNT();
