// console.h -- the 80 x 25 colour text console: windows, cursor, colours, output, line input.
// Columns and rows are counted from 1 within the current window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// Colour text mode: screen cleared, window the whole screen, attribute as at program start.
void textMode80x25();
// A valid rectangle becomes the window, cursor to its top-left; an invalid one changes nothing.
void setWindow(int x1, int y1, int x2, int y2);
// Moves the cursor within the window; a position outside it is ignored.
void gotoXY(int x, int y);
int whereX();
int whereY();
// Fills the window with blanks in the current attribute; cursor to (1, 1).
void clearScreen();
// Fills from the cursor to the window's right edge; the cursor stays.
void clearToEndOfLine();
// Foreground c; 16 or more sets blink and uses c mod 16.
void textColor(int c);
// Background b mod 8.
void textBackground(int b);
// The whole attribute byte (foreground bits 0..3, background 4..6, blink 7).
void textAttr(uint8_t attribute);
uint8_t currentAttr();
// Output at the cursor in the current attribute; wraps at the right edge, scrolls at the
// bottom; "\n" (or writeLine) moves to column 1 of the next row. Texts are code page 437.
void writeText(std::string_view text);
void writeChar(char character);
void writeLine(std::string_view text = {});
// Decimal, right-aligned in at least width columns.
void writeNumber(int64_t value, int width = 0);
// A line typed with echo (Backspace edits, Enter ends), at most 255 characters.
std::string readLine();
// A whole number (optional sign, digits), skipping blanks and empty lines. Returns false (and
// takes the offending word) when the input is not a number. The rest of the line stays for the
// next readLine.
bool readNumber(int32_t& value);

// The cell at a screen position (1-based, whole screen).
uint8_t cellCharacter(int column, int row);
uint8_t cellAttribute(int column, int row);

}  // namespace vx
