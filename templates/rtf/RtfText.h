#pragma once

#include <string>
#include <string_view>

// RTF text in and out of the templates. Every text is 8-bit, in code page 1251; no function
// keeps state.

// `text` as RTF: Cyrillic letters (192..255) as hex escapes in a Cyrillic group, which stays
// open over blanks, punctuation and special bytes and closes before a byte from '0' to 'z' and at
// the end; backslashes and braces escaped; tab, line breaks, page and column breaks, no-break
// space and hyphens, bullet, dashes and quotes as control words.
std::string RtfEscapeText(std::string_view text);

// The four characters "\'xx" of `byte` (lower-case hexadecimal digits).
std::string RtfHexEscape(unsigned char byte);

// The plain text of an RTF fragment: hex escapes and Unicode escapes (with their fallback
// characters skipped by the \ucN count) give their bytes; "\*" destinations and pictures are
// skipped; braces and other control words are dropped; "\\" gives a backslash; other bytes,
// CR and LF too, are copied.
std::string RtfToPlain(std::string_view rtf);

// RtfToPlain that drops the source's CR and LF and turns line, tab, paragraph, section, page
// and column marks, the bullet, dashes, em and en spaces and quotes into their bytes.
std::string RtfToPlainFull(std::string_view rtf);

// `rtf` with balanced braces: every unescaped "}" without an open group is removed and one
// "}" is appended per group left open. A brace is escaped when a backslash stands before it
// and no backslash before that.
std::string BalanceRtfBraces(std::string_view rtf);

// The head of an RTF document (A4 paper, side margins 1440 twips, Courier New in the Cyrillic
// character set), without the closing brace.
std::string_view RtfDocumentHead();

// A whole RTF document: the head, `body` and the closing brace.
std::string MakeRtfDocument(std::string_view body);

// An RTF table of `columns` cells a row (0: the tabs of the body's first line plus one), 9000
// twips wide: the lines of `header` (if any) as header rows, then the lines of `body`; cells are
// separated by tabs, lines by LF (CR dropped).
std::string MakeRtfTable(int columns, std::string_view body, std::string_view header);

// The start of a row definition; `header` marks a header row.
std::string RtfTableRowStart(bool header);

// A row definition of `columns` cells sharing 9000 twips, with the paragraph that starts the
// table.
std::string RtfTableRowDef(int columns, bool header);

// The rows of `text`: escaped, each tab ending a cell and each line a row.
std::string RtfTableRows(std::string_view text);
