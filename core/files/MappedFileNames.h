#pragma once

#include <string>

// Names of the files behind descriptors and mapped views.

// The class of the system's version, 0 to 3; this system counts as the newest class, 3.
int WindowsVersionClass();

// Sets `path` to the absolute path of the file open on the descriptor `fd` (the system's form of
// a name). False, and `path` left alone, for a bad descriptor, for something that is not a file
// in a folder (a pipe, a socket) and for a file that has been deleted.
bool FinalPathOfHandle(int fd, std::u16string& path);

// The absolute path of the file behind the mapped view that holds the address `view`: the file
// of the descriptor `fd` when one is given (-1: none), else (or when that fails) the file mapped
// at that address. Empty for anonymous memory, for a deleted file and for an address that is not
// mapped.
std::u16string FileNameOfView(const void* view, int fd);
