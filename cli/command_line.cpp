#include "cli/command_line.h"

#include <getopt.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>

#include "cli/quoted_name.h"
#include "core/forms/declared_name.h"
#include "core/forms/output_naming.h"
#include "core/forms/source_forms.h"

namespace tarnwell::cli {

namespace {

constexpr char kProgramName[] = "tarnwell-convert";

// "a, b or c".
std::string ListedWithOr(const std::vector<std::string>& items) {
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i != 0) list += i + 1 == items.size() ? " or " : ", ";
        list += items[i];
    }
    return list;
}

// "hex, dec, c, ... or c-string", from the table of forms.
std::string FormatChoices() {
    std::vector<std::string> options;
    for (const SourceForm& form : AllForms()) options.emplace_back(form.option);
    return ListedWithOr(options);
}

OutputFormat ParseFormat(const std::string& name) {
    if (const auto format = FormatByOption(name)) return *format;
    throw UsageError("unknown format '" + name + "' (expected " + FormatChoices() + ")");
}

// Hex, dec and c take a prefix and declare nothing; the source forms the other way round.
void CheckFitsFormat(const CommandLine& command) {
    const SourceForm& form = FormOf(command.format);
    const std::string option(form.option);
    if (command.prefix && !form.takesPrefix)
        throw UsageError("-p cannot be used with -f " + option + ": its items are the language's");
    // The c form takes the formatter's prefix, but its row offers none, as the window offers
    // none: a compiler reads its items. An empty one is no prefix.
    if (!form.offersPrefix && command.prefix && !command.prefix->empty())
        throw UsageError("-f " + option +
                         " takes no prefix: a prefix such as 0x changes the values a compiler "
                         "reads");
    if (command.name && !form.DeclaresName())
        throw UsageError("-N cannot be used with -f " + option + ": it declares no name");
    if (command.name && !IsLegalName(command.format, *command.name)) {
        const std::size_t longest = form.names.longest;
        const bool tooLong = longest != 0 && command.name->size() > longest;
        throw UsageError(
            QuotedName(*command.name) + " is no name the " + option +
            " form can declare: it needs an ASCII identifier" +
            (tooLong ? " of at most " + std::to_string(longest) + " characters" : std::string()) +
            " that is not a reserved word");
    }
}

// Values getopt_long returns for the options that have no short form.
enum LongOnly { kHelp = 256, kVersion, kPrintName };

constexpr char kShortOptions[] = "f:p:o:OnrN:";
const option kLongOptions[] = {
    {"format", required_argument, nullptr, 'f'},
    {"prefix", required_argument, nullptr, 'p'},
    {"name", required_argument, nullptr, 'N'},
    {"output", required_argument, nullptr, 'o'},
    {"default-output", no_argument, nullptr, 'O'},
    {"no-clobber", no_argument, nullptr, 'n'},
    {"reverse", no_argument, nullptr, 'r'},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"print-name", no_argument, nullptr, kPrintName},
    {nullptr, 0, nullptr, 0},
};

// getopt writes its messages to stderr. They are caught in memory instead, so that parsing
// stays a function of its arguments and the caller prints the message with the usage.
#ifdef _WIN32
// Windows has no memory stream: stderr's descriptor points into a pipe for the while, which
// holds a message or two of getopt's without blocking.
class CapturedStandardError {
  public:
    CapturedStandardError() {
        std::fflush(stderr);
        if (_pipe(pipe_, 1 << 16, _O_BINARY) != 0) return;
        saved_ = _dup(_fileno(stderr));
        if (saved_ < 0 || _dup2(pipe_[1], _fileno(stderr)) != 0) Restore();
    }
    ~CapturedStandardError() { Restore(); }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    // What getopt wrote, less the program's name before it and its line end.
    std::string Message() {
        std::fflush(stderr);
        Restore();
        std::string text(text_);
        if (const auto colon = text.find(": "); colon != std::string::npos)
            text.erase(0, colon + 2);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text.empty() ? "invalid arguments" : text;
    }

  private:
    void Restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            _dup2(saved_, _fileno(stderr));
            _close(saved_);
            saved_ = -1;
        }
        if (pipe_[1] >= 0) {
            _close(pipe_[1]);
            pipe_[1] = -1;
            char piece[512];
            for (int got; (got = _read(pipe_[0], piece, sizeof piece)) > 0;)
                text_.append(piece, got);
        }
        if (pipe_[0] >= 0) {
            _close(pipe_[0]);
            pipe_[0] = -1;
        }
    }

    int pipe_[2] = {-1, -1};
    int saved_ = -1;
    std::string text_;
};
#else
class CapturedStandardError {
  public:
    CapturedStandardError() : stream_(open_memstream(&text_, &size_)) {
        if (stream_) std::swap(stderr, stream_);
    }
    ~CapturedStandardError() {
        if (!stream_) return;
        std::swap(stderr, stream_);
        std::fclose(stream_);
        std::free(text_);
    }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    // What getopt wrote, less its "tarnwell-convert: " and its line end.
    std::string Message() {
        if (!stream_) return "invalid arguments";
        std::fflush(stderr);
        std::string_view text(text_, size_);
        if (text.starts_with(kProgramName)) text.remove_prefix(sizeof kProgramName - 1);
        if (text.starts_with(": ")) text.remove_prefix(2);
        while (text.ends_with('\n')) text.remove_suffix(1);
        return std::string(text);
    }

  private:
    char* text_ = nullptr;
    std::size_t size_ = 0;
    FILE* stream_;
};
#endif

// The help's descriptions start in this column, and its lines end before the next.
constexpr std::size_t kHelpIndent = 24;
constexpr std::size_t kHelpWidth = 79;

// `text` broken into lines at blanks, the first continuing a line at `column`, the others
// indented to kHelpIndent; ends with a line break.
std::string Wrapped(std::string_view text, std::size_t column) {
    std::string lines;
    bool lineStarted = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        if (lineStarted && column + 1 + word.size() > kHelpWidth) {
            lines.append("\n").append(kHelpIndent, ' ');
            column = kHelpIndent;
        } else if (lineStarted) {
            lines += ' ';
            ++column;
        }
        lines += word;
        column += word.size();
        lineStarted = true;
        at = end + 1;
    }
    return lines + "\n";
}

// A line for each form that declares a name, or for each that does not, from the table:
// "hex: two hexadecimal digits...". The summaries stand in a column after the group's
// widest name, but no further right than kFormColumn, so that the longest fit their line.
std::string FormsHelp(bool declaringName) {
    constexpr std::size_t kFormColumn = 9;
    std::size_t column = 0;
    for (const SourceForm& form : AllForms())
        if (form.DeclaresName() == declaringName)
            column = std::max(column, std::min(form.option.size() + 2, kFormColumn));
    std::string help;
    for (const SourceForm& form : AllForms()) {
        if (form.DeclaresName() != declaringName) continue;
        std::string label = std::string(form.option) + ":";
        label.resize(std::max(column, label.size() + 1), ' ');
        help.append(kHelpIndent, ' ').append(label);
        help += Wrapped(form.summary, kHelpIndent + label.size());
    }
    return help;
}

// "Hex_BASE.txt, Dec_BASE.txt or C_ByteArray_BASE.txt": what -O names the text of the forms
// that declare no name.
std::string ProposedNamesHelp() {
    std::vector<std::string> names;
    for (const SourceForm& form : AllForms())
        if (!form.DeclaresName())
            names.push_back(std::string(form.namePrefix) + "BASE" + std::string(form.extension));
    return ListedWithOr(names);
}

// -O writes each input to its proposed name: two inputs with the same name would have the
// second text replace the first, so that is refused before anything is written.
void CheckProposedNamesDiffer(const CommandLine& command) {
    std::map<std::string, const std::string*> inputFor;
    for (const std::string& input : command.inputPaths) {
        const std::string name = ProposedOutputName(command, input);
        const auto [taken, isNew] = inputFor.emplace(name, &input);
        if (!isNew)
            throw UsageError(QuotedName(*taken->second) + " and " + QuotedName(input) +
                             " would both be written to " + QuotedName(name));
    }
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    // getopt_long wants a mutable argv (it reorders the pointers) that starts with the
    // program's name, which it puts in its messages.
    std::vector<std::string> storage{kProgramName};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : storage) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(storage.size());

    CommandLine command;
    std::optional<std::string> output;
    CapturedStandardError getoptMessages;
    optind = 0;  // starts getopt afresh, environment included, on every call
    opterr = 1;
    for (int option;
         (option = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr)) != -1;) {
        switch (option) {
            case 'f':
                command.format = ParseFormat(optarg);
                break;
            case 'p':
                command.prefix = optarg;
                break;
            case 'N':
                command.name = optarg;
                break;
            case 'o':
                output = optarg;
                break;
            case 'O':
                command.outputToDefaultName = true;
                break;
            case 'n':
                command.noClobber = true;
                break;
            case 'r':
                command.reverse = true;
                break;
            case kHelp:
                command.showHelp = true;
                break;
            case kVersion:
                command.showVersion = true;
                break;
            case kPrintName:
                command.printName = true;
                break;
            default:
                throw UsageError(getoptMessages.Message());
        }
    }

    if (command.showHelp || command.showVersion) return command;
    CheckFitsFormat(command);
    if (output && command.outputToDefaultName)
        throw UsageError("-o and -O cannot be used together");
    if (command.reverse && command.outputToDefaultName)
        throw UsageError("-r and -O cannot be used together: bytes have no proposed name");
    if (output != kStandardStream) command.outputPath = output;

    command.inputPaths.assign(argv.begin() + optind, argv.end() - 1);
    if (command.inputPaths.empty()) {
        // Standard input has no name to propose an output name from.
        if (command.outputToDefaultName) throw UsageError("-O needs at least one INPUT");
        command.inputPaths.push_back(kStandardStream);
    }
    if (command.printName) {
        // Build steps ask for the name before they convert, to name what they make after it.
        if (!FormOf(command.format).DeclaresName())
            throw UsageError("--print-name needs a FORM: -f " +
                             std::string(FormOf(command.format).option) + " declares no name");
        if (command.reverse || output || command.outputToDefaultName)
            throw UsageError("--print-name converts nothing: it takes no -r, -o or -O");
        return command;
    }
    if (command.inputPaths.size() > 1 && !command.outputToDefaultName)
        throw UsageError("several inputs need -O: one output cannot take several texts");
    if (command.outputToDefaultName) CheckProposedNamesDiffer(command);
    return command;
}

std::string DeclaredName(const CommandLine& command, const std::string& inputPath) {
    if (command.name) return *command.name;
    if (inputPath == kStandardStream) return kDefaultDeclaredName;
    return DefaultDeclaredName(command.format, inputPath);
}

std::string ProposedOutputName(const CommandLine& command, const std::string& inputPath) {
    return DefaultOutputFileName(inputPath, command.format, DeclaredName(command, inputPath));
}

std::string HelpText() {
    return std::string(kUsage) +
           "\n"
           "Lists the bytes of INPUT as text to paste into source code, or with -r turns such\n"
           "text back into the bytes. Without INPUT, or with INPUT -, reads standard input.\n"
           "\n"
           "  -f, --format FORMAT   " +
           FormsHelp(false).substr(kHelpIndent) + std::string(kHelpIndent, ' ') +
           "or a source file that declares the bytes (a FORM):\n" + FormsHelp(true) +
           "  -N, --name NAME       the name a FORM declares; by default the input's file\n"
           "                        name made an identifier (data for standard input)\n"
           "  -p, --prefix TEXT     put TEXT before every byte (TEXT may be empty);\n"
           "                        not with c, where a prefix would change the values\n"
           "  -o, --output OUTPUT   write to OUTPUT, replacing any file there;\n"
           "                        OUTPUT - is standard output (the default)\n"
           "  -O, --default-output  " +
           Wrapped("write each INPUT to " + ProposedNamesHelp() +
                       " in the current directory; a FORM to NAME with its language's "
                       "extension (data.rs);",
                   kHelpIndent) +
           "                        never over an INPUT\n"
           "  -n, --no-clobber      leave an existing OUTPUT alone: report it and go on\n"
           "  -r, --reverse         read text of the chosen format and prefix and write the\n"
           "                        bytes it lists; with -o, nothing is written on an error\n"
           "      --print-name      print the name the FORM declares for each INPUT, and\n"
           "                        convert nothing (for build steps)\n"
           "      --help            show this help and exit\n"
           "      --version         show the version and exit\n"
           "\n"
           "Long options may be shortened to any unique beginning. Several INPUTs need -O;\n"
           "when one fails the others are still converted.\n"
           "Exit status: 0 on success, 1 when a conversion fails, 2 on a usage error.\n";
}

}  // namespace tarnwell::cli
