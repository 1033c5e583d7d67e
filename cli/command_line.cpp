#include "cli/command_line.h"

#include <string_view>

namespace tarnwell::cli {

namespace {

OutputFormat ParseFormat(const std::string& name) {
    if (name == "hex") return OutputFormat::Hex;
    if (name == "dec") return OutputFormat::Dec;
    if (name == "c") return OutputFormat::CByteArray;
    throw UsageError("unknown format '" + name + "' (expected hex, dec or c)");
}

// Takes the argument of an option, whether attached ("-fhex", "--format=hex") or next.
class ArgumentReader {
  public:
    explicit ArgumentReader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    bool done() const { return next_ >= arguments_.size(); }
    const std::string& take() { return arguments_[next_++]; }
    std::string valueFor(const std::string& option, std::string_view attached, bool hasAttached) {
        if (hasAttached) return std::string(attached);
        if (done()) throw UsageError("option '" + option + "' needs an argument");
        return take();
    }

  private:
    const std::vector<std::string>& arguments_;
    std::size_t next_ = 0;
};

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine command;
    std::vector<std::string> operands;
    ArgumentReader reader(arguments);
    bool optionsEnded = false;

    while (!reader.done()) {
        const std::string& argument = reader.take();
        if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
            operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }

        std::string name;
        std::string_view attached;
        bool hasAttached = false;
        if (argument.starts_with("--")) {
            const std::size_t equals = argument.find('=');
            name = argument.substr(0, equals);
            if (equals != std::string::npos) {
                attached = std::string_view(argument).substr(equals + 1);
                hasAttached = true;
            }
        } else {
            name = argument.substr(0, 2);
            if (argument.size() > 2) {
                attached = std::string_view(argument).substr(2);
                hasAttached = true;
            }
        }

        if (name == "-f" || name == "--format") {
            command.format = ParseFormat(reader.valueFor(name, attached, hasAttached));
        } else if (name == "-p" || name == "--prefix") {
            command.prefix = reader.valueFor(name, attached, hasAttached);
        } else if (name == "-o" || name == "--output") {
            command.outputPath = reader.valueFor(name, attached, hasAttached);
        } else if ((name == "-O" || name == "--default-output") && !hasAttached) {
            command.outputToDefaultName = true;
        } else if (name == "--help" && !hasAttached) {
            command.showHelp = true;
        } else if (name == "--version" && !hasAttached) {
            command.showVersion = true;
        } else {
            throw UsageError("unknown option '" + argument + "'");
        }
    }

    if (command.showHelp || command.showVersion) return command;
    if (command.outputPath && command.outputToDefaultName)
        throw UsageError("-o and -O cannot be used together");
    if (operands.empty()) throw UsageError("no input file given");
    if (operands.size() > 1) throw UsageError("only one input file may be given");
    command.inputPath = operands.front();
    return command;
}

std::string HelpText() {
    return std::string(kUsage) +
           "\n"
           "Lists the bytes of INPUT as text to paste into source code.\n"
           "\n"
           "  -f, --format FORMAT   hex: two hexadecimal digits per byte (default)\n"
           "                        dec: decimal numbers, each followed by a comma\n"
           "                        c:   a C array declaration, BYTE ByteArray[] = {...};\n"
           "  -p, --prefix TEXT     put TEXT before every byte (TEXT may be empty)\n"
           "  -o, --output OUTPUT   write to OUTPUT, replacing any file there\n"
           "  -O, --default-output  write to Hex_NAME.txt, Dec_NAME.txt or\n"
           "                        C_ByteArray_NAME.txt in the current directory\n"
           "      --help            show this help and exit\n"
           "      --version         show the version and exit\n"
           "\n"
           "Without -o or -O the text goes to standard output. INPUT - reads standard input.\n"
           "Exit status: 0 on success, 1 when the conversion fails, 2 on a usage error.\n";
}

}  // namespace tarnwell::cli
