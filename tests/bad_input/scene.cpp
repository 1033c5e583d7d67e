/*
 * Runs a scene's conversion in this process, or gives the arguments and options to run it as a
 * separate process, with relative paths starting from the same directory.
 */
#include "tests/bad_input/scene.h"

#include "core/forms/source_forms.h"
#include "core/job/file_conversion.h"

namespace tarnwell::test {

void ConvertInProcess(const Scene& scene) {
    CurrentDirectory here(scene.workingDirectory);
    ConvertFile(scene.input, scene.output, scene.options, nullptr, scene.inputLimit);
}

std::vector<std::string> ConverterArguments(const Scene& scene) {
    std::vector<std::string> arguments{"-f", std::string(FormOf(scene.options.format).option)};
    // A prefix that is switched on but empty still goes out, as -p and an empty argument.
    if (scene.options.addPrefix) {
        arguments.push_back("-p");
        arguments.push_back(scene.options.prefix);
    }
    arguments.push_back("-o");
    arguments.push_back(scene.output.native());
    arguments.push_back(scene.input.native());
    return arguments;
}

ProcessOptions ConverterOptions(const Scene& scene) {
    ProcessOptions options;
    options.workingDirectory = scene.workingDirectory;
    return options;
}

std::filesystem::path FromWorkingDirectory(const Scene& scene, const std::filesystem::path& path) {
    // An absolute path comes back unchanged, since operator/ then drops its left side.
    return scene.workingDirectory.empty() ? path : scene.workingDirectory / path;
}

}  // namespace tarnwell::test
