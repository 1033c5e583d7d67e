#include "tests/bad_input/scene.h"

#include <unistd.h>

#include <stdexcept>

#include "core/job/file_conversion.h"
#include "core/forms/source_forms.h"
#include "support/temp_dir.h"

namespace tarnwell::testing {

namespace {

std::string FormatName(OutputFormat format) { return std::string(FormOf(format).option); }

}  // namespace

void ConvertInProcess(const Scene& scene) {
    test::CurrentDirectory here(scene.workingDirectory);
    ConvertFile(scene.input, scene.output, scene.options);
}

std::vector<std::string> ConverterArguments(const Scene& scene) {
    std::vector<std::string> arguments{"-f", FormatName(scene.options.format)};
    if (scene.options.addPrefix) {
        arguments.push_back("-p");
        arguments.push_back(scene.options.prefix);
    }
    arguments.push_back("-o");
    arguments.push_back(scene.output.native());
    arguments.push_back(scene.input.native());
    return arguments;
}

RunOptions ConverterRunOptions(const Scene& scene) {
    RunOptions options;
    options.workingDirectory = scene.workingDirectory;
    return options;
}

std::filesystem::path FromWorkingDirectory(const Scene& scene, const std::filesystem::path& path) {
    return scene.workingDirectory.empty() ? path : scene.workingDirectory / path;
}

}  // namespace tarnwell::testing
