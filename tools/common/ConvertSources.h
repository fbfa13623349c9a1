// The frame of the build's source converters: each source of the command line becomes a file of
// the same name in the output folder.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tools {

// The whole file as bytes; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Writes `bytes` beside `target` and renames the file into place, so that a failed run leaves
// no cut file for the build to take as done.
bool ReplaceFile(const std::filesystem::path& target, const std::string& bytes);

// The main of a converter called as `<tool> OUTPUT_FOLDER SOURCE...`: makes the folder and
// converts each source into it with `convert(source, target)`, stopping at the first failure.
// Gives the process's exit code (2 for a wrong call, 1 for a failed conversion).
int ConvertEachSource(int argc, char** argv, const char* tool,
                      const std::function<bool(const std::filesystem::path& source,
                                               const std::filesystem::path& target)>& convert);

}  // namespace tools
