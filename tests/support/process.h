#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnwell::test {

struct ProcessResult {
    int exitCode = -1;  // -1 when the process did not exit normally
    std::string standardOutput;
    std::string standardError;
};

// Runs a program to its end with `input` on its standard input, in `workingDirectory` when
// one is given. Output goes through files, so any amount of it is fine.
ProcessResult RunProcess(const std::vector<std::string>& arguments, const std::string& input = "",
                         const std::optional<std::filesystem::path>& workingDirectory = {});

}  // namespace tarnwell::test
