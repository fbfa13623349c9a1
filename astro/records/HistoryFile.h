#pragma once

#include <string>
#include <string_view>

class CRecordBase;

// The record history's own file ("CHist.ini"): a ZET base that the program writes back.

// Reads the history at `path` into `base` (ImportZetBase). A file of which fewer than one line in
// ten reads as a record is no history: the base is left empty and the file is moved aside under
// a new name beside it ("CHist-1.ini", ...), which no save of the history replaces, so that
// saving starts a new file. Lines that read as no record are skipped; before they could be lost
// by a save the file is kept aside likewise (a copy of its bytes, made once). So is a history
// read as UTF-8 (ReadCp1251Lines) before a save writes it in code page 1251; the text then says
// so and names the records holding characters that code page lacks. Only with `mayWrite` is
// anything moved or kept; without it a file that is no history leaves the base refusing writes.
// A file that cannot be kept aside leaves the base refusing writes too, with the reason. Gives
// the text that tells the user what was found, empty when there is nothing to tell (or the
// base's refusal tells it).
std::u16string LoadHistoryFile(CRecordBase& base, std::u16string_view path, bool mayWrite);

// The name of the `number`th copy of the history at `path` kept aside: "-<number>" before the
// extension of the file name ("/home/CHist.ini", 2 -> "/home/CHist-2.ini").
std::u16string KeptHistoryName(std::u16string_view path, int number);
