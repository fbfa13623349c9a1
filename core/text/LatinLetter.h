#pragma once

// The Latin capital that stands for a code page 1251 byte in one-letter transliteration. Bit 5
// is cleared first (upper case); a result below 0x60 comes back as it is (so a digit comes back
// with bit 5 cleared), 0x60-0xBF give 'A', and the Cyrillic capitals 0xC0-0xDF go by the table
// "ABVGDEJZIJKLMNOPRSTUFXCQHWYYYEJA".
char LatinLetterOf(unsigned char byte);
