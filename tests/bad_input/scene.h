#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/forms/conversion_options.h"
#include "tests/bad_input/child_process.h"
#include "tests/bad_input/test_files.h"

namespace tarnwell::testing {

// The files of one case, and the conversion to run on them.
struct Scene {
    TempFolder folder;
    std::filesystem::path input;
    std::filesystem::path output;
    ConversionOptions options{.format = OutputFormat::Hex, .addPrefix = false, .prefix = ""};
    std::filesystem::path workingDirectory;  // relative paths are taken from here
    std::vector<std::unique_ptr<BackgroundProcess>> others;
    std::string expectedText;  // what a successful conversion writes
};

// Runs ConvertFile in this process, from the scene's working directory.
void ConvertInProcess(const Scene& scene);

// The same conversion as tarnwell-convert arguments: -f, -p, -o OUTPUT, INPUT.
std::vector<std::string> ConverterArguments(const Scene& scene);
RunOptions ConverterRunOptions(const Scene& scene);

// `path` as the scene's conversion sees it: taken from its working directory.
std::filesystem::path FromWorkingDirectory(const Scene& scene, const std::filesystem::path& path);

}  // namespace tarnwell::testing
