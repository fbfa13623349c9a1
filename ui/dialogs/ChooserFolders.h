#pragma once

#include <string>
#include <string_view>

// Where the file choosers start: the last folder used for that kind of file, else the
// program's documents folder.

// `stored` (a folder kept in a setting) when it is an existing folder, else the documents
// folder ("Velmora" in the user's documents); empty when neither can be had.
std::u16string ChooserStartFolder(std::u16string_view stored);

// Keeps the folder of the chosen file `path` (with a trailing "/") in the setting `setting`.
void RememberChooserFolder(std::u16string_view setting, std::u16string_view path);
