#include "cli/inputs_kept.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "cli/command_line.h"
#include "cli/quoted_name.h"

namespace tarnwell::cli {

namespace {

struct FileIdentity {
    std::filesystem::path path;  // absolute, without "." and ".."
    std::optional<std::pair<dev_t, ino_t>> file;

    explicit FileIdentity(const std::string& name) {
        std::error_code noCurrentDirectory;
        path = std::filesystem::absolute(name, noCurrentDirectory).lexically_normal();
        struct stat status;
        if (::stat(name.c_str(), &status) == 0) file = std::pair(status.st_dev, status.st_ino);
    }

    bool IsSameAs(const FileIdentity& other) const {
        return path == other.path || (file && file == other.file);
    }
};

}  // namespace

void CheckNoInputIsAnOutput(const CommandLine& command) {
    if (!command.outputToDefaultName) return;
    std::vector<std::pair<const std::string*, FileIdentity>> inputs;
    for (const std::string& input : command.inputPaths)
        if (input != kStandardStream) inputs.emplace_back(&input, FileIdentity(input));
    for (const std::string& input : command.inputPaths) {
        const std::string output = ProposedOutputName(command, input);
        const FileIdentity written(output);
        for (const auto& [name, identity] : inputs)
            if (written.IsSameAs(identity))
                throw UsageError(QuotedName(input) + " would be written to " + QuotedName(output) +
                                 ", which is the input " + QuotedName(*name));
    }
}

}  // namespace tarnwell::cli
