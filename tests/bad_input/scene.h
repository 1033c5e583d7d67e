#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/forms/conversion_options.h"
#include "core/text/input_limit.h"
#include "support/other_processes.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace tarnwell::test {

// The files of one case, and the conversion to run on them.
struct Scene {
    TempDir folder;
    std::filesystem::path input;
    std::filesystem::path output;
    ConversionOptions options{.format = OutputFormat::Hex, .addPrefix = false, .prefix = ""};
    std::filesystem::path workingDirectory;  // relative paths are taken from here
    // The largest input the file job takes, as the window's does; the command line's take any.
    std::uint64_t inputLimit = kMaxInputSize;
    std::vector<std::unique_ptr<BackgroundProcess>> others;
    std::string expectedText;  // what a successful conversion writes
};

// Runs ConvertFile in this process, from the scene's working directory.
void ConvertInProcess(const Scene& scene);

// The same conversion as tarnwell-convert arguments: -f, -p, -o OUTPUT, INPUT; and the
// options that start it in the scene's working directory.
std::vector<std::string> ConverterArguments(const Scene& scene);
ProcessOptions ConverterOptions(const Scene& scene);

// `path` as the scene's conversion sees it: taken from its working directory.
std::filesystem::path FromWorkingDirectory(const Scene& scene, const std::filesystem::path& path);

}  // namespace tarnwell::test
