#pragma once

#include <string>
#include <string_view>

// Path helpers of the archive code. Narrow texts are code page 1251; paths of the OS are
// UTF-16 texts of the system (platform::ToOsPath turns "\" into "/").

// Creates the folders of `path` ("\" or "/" as the mark; a leading "/" is the root; a trailing
// mark is dropped) one prefix after another with mode 0755; true when the path exists already
// or every missing folder was made, false at the first that cannot be.
bool MakeFolders(std::u16string_view path);
// The same for a code page 1251 path.
bool MakeFolders(std::string_view path);

// `path` with "\" appended unless it already ends with one.
std::string AppendBackslash(std::string_view path);
// "\" followed by `text`.
std::string PrefixBackslash(std::string_view text);
// `text` followed by "\".
std::string SuffixBackslash(std::string_view text);
// True when `text` is exactly "\".
bool IsRootSlash(std::string_view text);
// True when `text` is exactly "\".
bool IsRootSlash(std::u16string_view text);

// The running program's own file: the one set by SetModuleFilePath, else /proc/self/exe; empty
// when it cannot be read. The one source of the program's path.
std::u16string ModuleFilePath();
// Makes `path` the program's own file for the rest of the process (an in-process run of the
// program on another file); an empty path goes back to /proc/self/exe.
void SetModuleFilePath(std::u16string path);
// The temporary folder: $TMPDIR, or "/tmp/" when it is unset or empty; always with a
// trailing "/".
std::u16string TempFolderPath();
// Creates a new empty file with a unique name "SFX…" in the temporary folder and returns its
// path; empty when none can be made.
std::u16string TempFileName();
