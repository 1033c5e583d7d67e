/*
 * Tests each name that -O would write against the whole list of inputs that have a path, so an
 * output that falls on a later input is caught as well as one that falls on its own. The input
 * identities are resolved once up front, and the first match raises UsageError.
 */
#include "cli/inputs_kept.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "cli/command_line.h"
#include "cli/quoted_name.h"
#include "core/platform/utf8.h"

namespace tarnwell::cli {

namespace {

struct FileIdentity {
    std::filesystem::path name;  // as given
    std::filesystem::path path;  // absolute, without "." and ".."
    bool exists = false;

    explicit FileIdentity(const std::string& given) : name(PathFromUtf8(given)) {
        std::error_code noCurrentDirectory;
        path = std::filesystem::absolute(name, noCurrentDirectory).lexically_normal();
        // With an error code the query does not throw: a name that cannot be examined counts as
        // missing, and only its path is compared.
        std::error_code missing;
        exists = std::filesystem::exists(name, missing);
    }

    // The same name, or another name of the same file (a link, another spelling).
    bool IsSameAs(const FileIdentity& other) const {
        std::error_code unknown;
        return path == other.path ||
               (exists && other.exists && std::filesystem::equivalent(name, other.name, unknown));
    }
};

}  // namespace

void CheckNoInputIsAnOutput(const CommandLine& command) {
    if (!command.outputToDefaultName) return;
    // The pointers lead into command.inputPaths, which stays unchanged here. Standard input is
    // left out, having no path to be replaced.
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
