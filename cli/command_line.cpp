/*
 * Turns the program's arguments into one checked CommandLine, or throws a UsageError that says why
 * they cannot be used. ParseCommandLine first lets getopt_long fill the structure option by
 * option, then runs checks over the finished result, so rules between options do not depend on the
 * order they were typed in. The table of forms and kPathForms feed parsing, error texts and help
 * alike. The functions at the end take a parsed command and derive from it the declared name, the
 * proposed output name and the text of a path form. Parsing uses getopt's global state and
 * redirects stderr, so two calls must not overlap.
 */
#include "cli/command_line.h"

#include <getopt.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>

#include "cli/quoted_name.h"
#include "core/forms/c_layout.h"
#include "core/forms/declared_name.h"
#include "core/forms/output_naming.h"
#include "core/forms/source_forms.h"
#include "core/platform/utf8.h"
#include "core/text/messages.h"

namespace tarnwell::cli {

namespace {

// Serves both as argv[0] for getopt and as the text that Message strips from the front of getopt's
// messages.
constexpr char kProgramName[] = "tarnwell-convert";

// "a, b or c".
std::string ListedWithOr(const std::vector<std::string>& items) {
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator goes before each item but the first, so one item stands alone, two give "a
        // or b", and an empty list gives an empty string.
        if (i != 0) list += i + 1 == items.size() ? " or " : ", ";
        list += items[i];
    }
    return list;
}

// A format that is written from INPUT's path. It has no row in the table of forms, so what the
// command line needs to know of it is kept here.
struct PathFormRow {
    PathForm form;
    std::string_view option;
    std::string_view summary;
};

// A new row is at once accepted by -f and listed in the error text and the help, in this order.
// PathFormText must learn it too, because it treats whatever is not CHeader as incbin.
constexpr PathFormRow kPathForms[] = {
    {PathForm::Incbin, "incbin",
     "a C source whose __asm__ has the assembler read INPUT itself (.incbin), defining NAME, "
     "NAME_len, NAME_size and NAME_end (compiles at the assembler's speed; GCC and Clang)"},
    {PathForm::CHeader, "c-header",
     "declares NAME, NAME_len, NAME_size and NAME_end for C and C++, as incbin and "
     "c-string --size-and-end define them"},
};

// Gives an empty view for PathForm::None, so callers test for None first.
std::string_view PathFormOption(PathForm form) {
    for (const PathFormRow& row : kPathForms)
        if (row.form == form) return row.option;
    return {};
}

// "hex, dec, c, ... c-string, incbin or c-header", from the table of forms.
std::string FormatChoices() {
    std::vector<std::string> options;
    for (const SourceForm& form : AllForms()) options.emplace_back(form.option);
    for (const PathFormRow& row : kPathForms) options.emplace_back(row.option);
    return ListedWithOr(options);
}

// Path forms are looked up before the table's formats. Both fields are written on each successful
// call, so the last -f wins whole: after "-f incbin -f hex" no path form is left over.
void ParseFormat(const std::string& name, CommandLine& command) {
    command.pathForm = PathForm::None;
    for (const PathFormRow& row : kPathForms) {
        if (row.option == name) {
            command.pathForm = row.form;
            // A path form borrows the C string's row, so the later checks that go through FormOf
            // apply that row's rules on names, prefixes and layout to it.
            command.format = OutputFormat::CString;
            return;
        }
    }
    if (const auto format = FormatByOption(name)) {
        command.format = *format;
        return;
    }
    throw UsageError("unknown format '" + name + "' (expected " + FormatChoices() + ")");
}

ObjectFormat ParseObjectFormat(const std::string& name) {
    if (const auto format = ObjectFormatByName(name)) return *format;
    throw UsageError("unknown object format " + QuotedName(name) + " (expected " +
                     kObjectFormatNames + ")");
}

// Hex, dec and c take a prefix and declare nothing; the source forms the other way round.
void CheckFitsFormat(const CommandLine& command) {
    // For a path form this is the C string's row, while the option text below is the path form's
    // own, so that errors name what the user typed.
    const SourceForm& form = FormOf(command.format);
    const std::string option(command.pathForm == PathForm::None ? form.option
                                                                : PathFormOption(command.pathForm));
    // This tests whether -p was given at all, so a form that takes no prefix refuses even an empty
    // one. The check after it lets an empty prefix through.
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
        // A longest of 0 means the form sets no limit. The limit is mentioned only when the name
        // breaks it, so that a short name with a bad character does not get a misleading hint.
        const std::size_t longest = form.names.longest;
        const bool tooLong = longest != 0 && command.name->size() > longest;
        throw UsageError(
            QuotedName(*command.name) + " is no name the " + option +
            " form can declare: it needs an ASCII identifier" +
            (tooLong ? " of at most " + std::to_string(longest) + " characters" : std::string()) +
            " that is not a reserved word");
    }
}

// A number of bytes as xxd reads -s and -l: decimal, hexadecimal after 0x, octal after 0.
std::uint64_t ParseByteCount(const char* option, const std::string& text) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::uint64_t value = 0;
    // strtoull itself would skip leading blanks and accept a sign, turning "-1" into
    // 18446744073709551615. Asking for a digit first refuses those, and empty text as well.
    if (!text.empty() && isDigit(text.front())) {
        // strtoull reports overflow through errno but does not clear it on success, so a value
        // left by an earlier call would look like a failure.
        errno = 0;
        char* end = nullptr;
        // Base 0 picks the base from the start of the text: "0x1000" and "010000" both give 4096.
        // Parsing must reach the end of the text, so "12k" is refused, and so is "08", where octal
        // reading stops at the 8.
        value = std::strtoull(text.c_str(), &end, 0);
        if (errno == 0 && *end == '\0') return value;
    }
    throw UsageError(std::string(option) +
                     " takes a number of bytes (as 4096, 0x1000 or 010000), not " +
                     QuotedName(text));
}

std::uint32_t ParseAlignment(const std::string& text) {
    const std::uint64_t align = ParseByteCount("--align", text);
    // The test is made on the full 64-bit value, before the narrowing below could cut a huge
    // number down to one that looks valid.
    if (!IsAlignment(align))
        throw UsageError("--align takes a power of two from 1 to " +
                         std::to_string(kLargestAlignment) + ", not " + QuotedName(text));
    return static_cast<std::uint32_t>(align);
}

std::string ParseSection(const std::string& text) {
    if (!IsSectionName(text))
        throw UsageError(QuotedName(text) +
                         " is no section name: letters, digits, _, . and $ (on Mach-O, "
                         "segment,section)");
    return text;
}

// The options that lay out a C form, as the command line spells them, where `command` has
// one.
std::optional<std::string> LayoutOption(const CLayout& layout) {
    // An alignment of 0 and an empty section mean that the option was not given. Only the first
    // match is returned, in this fixed order and not the order typed: "--static --nul" is reported
    // as --nul.
    if (layout.align != 0) return "--align";
    if (!layout.section.empty()) return "--section";
    if (layout.nul) return "--nul";
    if (layout.sizeAndEnd) return "--size-and-end";
    if (layout.internal) return "--static";
    return std::nullopt;
}

// A range is of the bytes: -r reads text, whose bytes come out whole. The layout options
// write declarations only the C forms have.
void CheckRangeAndLayout(const CommandLine& command) {
    if (command.reverse && !command.range.IsWhole())
        throw UsageError(
            "-s and -l cannot be used with -r: they choose the bytes to convert, "
            "and -r reads text");
    const std::optional<std::string> layout = LayoutOption(command.layout);
    // This has to come before the early return below, because a range alone is also refused for
    // c-header. If no layout option was given, the range must be the cause, which is what value_or
    // relies on.
    if (command.pathForm == PathForm::CHeader && (layout || !command.range.IsWhole()))
        throw UsageError(layout.value_or("-s or -l") +
                         " cannot be used with -f c-header: it declares what another source "
                         "defines");
    if (!layout) return;
    if (command.reverse)
        throw UsageError(*layout + " cannot be used with -r: it lays out the text written");
    // For incbin this asks the C string's row, which ParseFormat put in command.format, so incbin
    // may be laid out wherever c-string may.
    if (!FormOf(command.format).takesLayout) {
        std::vector<std::string> forms;
        for (const SourceForm& form : AllForms())
            if (form.takesLayout) forms.emplace_back(form.option);
        throw UsageError(*layout + " cannot be used with -f " +
                         std::string(FormOf(command.format).option) + ": only " +
                         ListedWithOr(forms) + " lay out what they declare");
    }
}

// The path forms write one text that names the file, or declares it: nothing to read back
// and no proposed name.
void CheckPathForm(const CommandLine& command) {
    // Checked ahead of the return for ordinary formats, since --object-format is refused with
    // those too.
    if (command.objectFormat && command.pathForm != PathForm::Incbin)
        throw UsageError("--object-format needs -f incbin: only its text is the assembler's");
    if (command.pathForm == PathForm::None) return;
    const std::string option(PathFormOption(command.pathForm));
    if (command.reverse)
        throw UsageError("-r cannot be used with -f " + option +
                         ": its text names no bytes to read back");
    if (command.outputToDefaultName)
        throw UsageError("-O cannot be used with -f " + option + ": give -o OUTPUT");
}

// Values getopt_long returns for the options that have no short form.
enum LongOnly {
    // Starting above the largest char value keeps these apart from the short options' letters and
    // from the '?' that getopt returns for an error.
    kHelp = 256,
    kVersion,
    kPrintName,
    kAlign,
    kSection,
    kNul,
    kSizeAndEnd,
    kStatic,
    kObjectFormat
};

// A colon after a letter means that the option takes an argument. There is no leading colon, so a
// missing argument comes back as '?' like an unknown option, and getopt writes a message for both.
constexpr char kShortOptions[] = "f:p:o:OnrN:s:l:";
// With a null flag pointer getopt_long returns the last field, so a long option shares the switch
// case of its short letter. The row of zeros ends the table and must stay last.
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
    {"seek", required_argument, nullptr, 's'},
    {"len", required_argument, nullptr, 'l'},
    {"align", required_argument, nullptr, kAlign},
    {"section", required_argument, nullptr, kSection},
    {"nul", no_argument, nullptr, kNul},
    {"size-and-end", no_argument, nullptr, kSizeAndEnd},
    {"static", no_argument, nullptr, kStatic},
    {"object-format", required_argument, nullptr, kObjectFormat},
    {nullptr, 0, nullptr, 0},
};

// getopt writes its messages to stderr. They are caught in memory instead, so that parsing
// stays a function of its arguments and the caller prints the message with the usage.
#ifdef _WIN32
// Windows has no memory stream: stderr's descriptor points into a pipe for the while, which
// holds a message or two of getopt's without blocking.
class CapturedStandardError {
  public:
    // Text already buffered for stderr is flushed first, or it would end up in the pipe and be
    // taken for getopt's.
    CapturedStandardError() {
        std::fflush(stderr);
        if (_pipe(pipe_, 1 << 16, _O_BINARY) != 0) return;
        saved_ = _dup(_fileno(stderr));
        // If either step fails, the pipe is closed again at once and getopt writes to the real
        // stderr. Message then finds no text and falls back to its general words.
        if (saved_ < 0 || _dup2(pipe_[1], _fileno(stderr)) != 0) Restore();
    }
    ~CapturedStandardError() { Restore(); }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    // What getopt wrote, less the program's name before it and its line end.
    std::string Message() {
        std::fflush(stderr);
        // Restore is what fills text_, so it has to run before the text is read. The destructor's
        // later call finds the descriptors at -1 and does nothing.
        Restore();
        std::string text(text_);
        if (const auto colon = text.find(": "); colon != std::string::npos)
            text.erase(0, colon + 2);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text.empty() ? "invalid arguments" : text;
    }

  private:
    // Puts stderr back and collects what was written. Each descriptor is set to -1 once closed, so
    // calling this again is harmless.
    void Restore() {
        if (saved_ >= 0) {
            // What getopt wrote may still be in stdio's buffer, and must go into the pipe before
            // the descriptor points elsewhere.
            std::fflush(stderr);
            _dup2(saved_, _fileno(stderr));
            _close(saved_);
            saved_ = -1;
        }
        // The write end is closed before reading. _read reports the end of the data only when no
        // write end is open, and stderr's copy went with the _dup2 above; with one left open the
        // loop would block.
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
// Swaps the stderr stream itself for one that writes to memory, leaving the descriptor beneath it
// alone.
class CapturedStandardError {
  public:
    CapturedStandardError() : stream_(open_memstream(&text_, &size_)) {
        // From here stream_ holds the real stderr until the destructor swaps them back. It is null
        // if the memory stream could not be opened, and then nothing is redirected.
        if (stream_) std::swap(stderr, stream_);
    }
    ~CapturedStandardError() {
        if (!stream_) return;
        // After this swap stream_ is the memory stream again, so the fclose closes that and not
        // the real stderr. The buffer belongs to the caller of open_memstream and is freed only
        // after the stream that writes to it is closed.
        std::swap(stderr, stream_);
        std::fclose(stream_);
        std::free(text_);
    }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    // What getopt wrote, less its "tarnwell-convert: " and its line end.
    std::string Message() {
        if (!stream_) return "invalid arguments";
        // open_memstream brings text_ and size_ up to date only on a flush or close, so they must
        // not be read before this.
        std::fflush(stderr);
        std::string_view text(text_, size_);
        if (text.starts_with(kProgramName)) text.remove_prefix(sizeof kProgramName - 1);
        if (text.starts_with(": ")) text.remove_prefix(2);
        while (text.ends_with('\n')) text.remove_suffix(1);
        // A copy is returned because the destructor frees the buffer.
        return std::string(text);
    }

  private:
    // text_ and size_ must stay declared before stream_. Members are initialized in this order,
    // and their initializers would otherwise run after open_memstream had been given their
    // addresses.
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
    // Stays false until the first word is out, so that word is written without a blank or a line
    // break before it, however long it is.
    bool lineStarted = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        // The 1 is the blank before the word. At column 70 a word of 8 ends at 79 and stays, while
        // one of 9 would reach 80 and moves to the next line. A word too long for a whole line is
        // not split.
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
    // The 2 added to an option's length below is for its colon and a blank: hex, dec and c need 5,
    // 5 and 3, so their summaries start 5 columns in.
    constexpr std::size_t kFormColumn = 9;
    std::size_t column = 0;
    for (const SourceForm& form : AllForms())
        if (form.DeclaresName() == declaringName)
            column = std::max(column, std::min(form.option.size() + 2, kFormColumn));
    std::string help;
    for (const SourceForm& form : AllForms()) {
        if (form.DeclaresName() != declaringName) continue;
        std::string label = std::string(form.option) + ":";
        // The label is padded to the column but keeps at least one blank after the colon, so
        // "c-string:", already 9 long, becomes 10 and its summary starts one column further right.
        label.resize(std::max(column, label.size() + 1), ' ');
        help.append(kHelpIndent, ' ').append(label);
        help += Wrapped(form.summary, kHelpIndent + label.size());
    }
    return help;
}

// The path forms' lines, as FormsHelp writes the table's.
std::string PathFormsHelp() {
    constexpr std::size_t kFormColumn = 9;
    std::string help;
    for (const PathFormRow& row : kPathForms) {
        std::string label = std::string(row.option) + ":";
        // Here the column is fixed at 9: "incbin:" is padded from 7 to 9, and "c-header:" grows
        // from 9 to 10.
        label.resize(std::max(kFormColumn, label.size() + 1), ' ');
        help.append(kHelpIndent, ' ').append(label);
        help += Wrapped(row.summary, kHelpIndent + label.size());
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
    // The values point into command.inputPaths, which does not change while the map lives.
    std::map<std::string, const std::string*> inputFor;
    for (const std::string& input : command.inputPaths) {
        const std::string name = ProposedOutputName(command, input);
        // emplace leaves an existing entry alone, so on a clash taken is the earlier input and the
        // message can name both. The same INPUT given twice clashes as well.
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
    // All strings must be in place before pointers to them are taken, since growing the vector
    // could move them.
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : storage) argv.push_back(argument.data());
    // argv ends in a null pointer by convention. It is not counted in argc, and has to be left out
    // again when the operands are copied below.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(storage.size());

    CommandLine command;
    // Kept apart from command.outputPath so that "-o -" can still be told from no -o at all, which
    // the checks against -O and --print-name need.
    std::optional<std::string> output;
    // Stays in force until the function is left, by return or by exception, so stderr is back in
    // place before the caller can print an error.
    CapturedStandardError getoptMessages;
    optind = 0;  // starts getopt afresh, environment included, on every call
    // With opterr at 0 getopt would write nothing and there would be no message to catch.
    opterr = 1;
    for (int option;
         (option = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr)) != -1;) {
        // Values that can be judged alone are checked as they are read, so the first bad one typed
        // is the one reported. For a repeated option the later value replaces the earlier.
        switch (option) {
            case 'f':
                ParseFormat(optarg, command);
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
            case 's':
                command.range.offset = ParseByteCount("-s", optarg);
                break;
            case 'l':
                command.range.length = ParseByteCount("-l", optarg);
                break;
            case kAlign:
                command.layout.align = ParseAlignment(optarg);
                break;
            case kSection:
                command.layout.section = ParseSection(optarg);
                break;
            case kNul:
                command.layout.nul = true;
                break;
            case kSizeAndEnd:
                command.layout.sizeAndEnd = true;
                break;
            case kStatic:
                command.layout.internal = true;
                break;
            case kObjectFormat:
                command.objectFormat = ParseObjectFormat(optarg);
                break;
            default:
                // Message runs before the throw unwinds the stack, so the capture it reads from
                // still exists.
                throw UsageError(getoptMessages.Message());
        }
    }

    // Returning before the checks lets --help work beside options that do not fit together. An
    // option that is wrong in itself has already thrown in the loop.
    if (command.showHelp || command.showVersion) return command;
    CheckFitsFormat(command);
    CheckRangeAndLayout(command);
    CheckPathForm(command);
    if (output && command.outputToDefaultName)
        throw UsageError("-o and -O cannot be used together");
    if (command.reverse && command.outputToDefaultName)
        throw UsageError("-r and -O cannot be used together: bytes have no proposed name");
    // "-o -" skips the assignment, leaving outputPath as it was made. An absent -o also compares
    // unequal, and assigns an empty optional.
    if (output != kStandardStream) command.outputPath = output;

    // getopt_long has moved the operands behind the options, with optind at the first of them. The
    // end()-1 leaves out the closing null pointer.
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
        // The remaining checks are skipped on purpose: with no text written, several inputs need
        // no -O, and incbin's name can be asked for without a file.
        return command;
    }
    if (command.inputPaths.size() > 1 && !command.outputToDefaultName)
        throw UsageError("several inputs need -O: one output cannot take several texts");
    // Looking at the first input is enough: CheckPathForm refuses -O for path forms, and without
    // -O the line above refuses more than one input.
    if (command.pathForm == PathForm::Incbin && command.inputPaths.front() == kStandardStream)
        throw UsageError("-f incbin needs an INPUT file: the assembler reads it by its path");
    // Runs last because the proposed names depend on the final inputs, format and name.
    if (command.outputToDefaultName) CheckProposedNamesDiffer(command);
    return command;
}

std::string DeclaredName(const CommandLine& command, const std::string& inputPath) {
    // A name from -N was tested against the format in CheckFitsFormat. It applies to every input,
    // so the inputs of one command then share it.
    if (command.name) return *command.name;
    if (inputPath == kStandardStream) return kDefaultDeclaredName;
    return DefaultDeclaredName(command.format, inputPath);
}

std::string ProposedOutputName(const CommandLine& command, const std::string& inputPath) {
    return DefaultOutputFileName(inputPath, command.format, DeclaredName(command, inputPath));
}

std::string PathFormText(const CommandLine& command, const std::string& inputPath) {
    const std::string name = DeclaredName(command, inputPath);
    // Returns before the file system is touched, so a header can be written for an INPUT that does
    // not exist.
    if (command.pathForm == PathForm::CHeader) return DeclarationsHeaderText(name);
    // A relative path is resolved against the current directory now, since the assembler may run
    // in another one. lexically_normal works on the text alone: "/work/src/../data.bin" becomes
    // "/work/data.bin" without following links.
    const std::filesystem::path path =
        std::filesystem::absolute(PathFromUtf8(inputPath)).lexically_normal();
    std::error_code error;
    // A directory or a pipe is not a regular file yet may set no error, so it is given the value
    // file_size returns on failure. The one test below then covers a missing file, a wrong kind of
    // file and a size that cannot be read.
    const std::uint64_t size = std::filesystem::is_regular_file(path, error)
                                   ? std::filesystem::file_size(path, error)
                                   : static_cast<std::uintmax_t>(-1);
    if (error || size == static_cast<std::uintmax_t>(-1))
        throw ConversionError(kCannotOpenFileWords, path,
                              "The assembler reads a regular file, by its path");
    const ByteRange& range = command.range;
    // The range is checked against the file's size now, so that a mistake is reported here and not
    // later by the assembler.
    if (!range.FitsIn(size)) throw RangePastEndError(path, size, range.offset, range.length);
    IncbinSource source;
    source.name = name;
    source.absolutePath = PathToUtf8(path);
    source.range = range;
    source.objectFormat = command.objectFormat.value_or(ObjectFormat::Elf);
    source.layout = command.layout;
    return IncbinSourceText(source);
}

std::string HelpText() {
    // FormsHelp indents its first line too, but "-f, --format FORMAT" already fills those 24
    // columns, so substr cuts that indent off. The forms and proposed names come from the tables;
    // the other lines are broken by hand and must keep to the same columns. The 4096 given for
    // --align is plain text and has to be changed together with kLargestAlignment.
    return std::string(kUsage) +
           "\n"
           "Lists the bytes of INPUT as text to paste into source code, or with -r turns such\n"
           "text back into the bytes. Without INPUT, or with INPUT -, reads standard input.\n"
           "\n"
           "  -f, --format FORMAT   " +
           FormsHelp(false).substr(kHelpIndent) + std::string(kHelpIndent, ' ') +
           "or a source file that declares the bytes (a FORM):\n" + FormsHelp(true) +
           std::string(kHelpIndent, ' ') + "or, from INPUT's path rather than its bytes:\n" +
           PathFormsHelp() +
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
           "  -s, --seek OFFSET     convert from byte OFFSET of INPUT on (as 4096 or 0x1000)\n"
           "  -l, --len LENGTH      convert LENGTH bytes only; a range past the end of INPUT\n"
           "                        is an error. Neither with -r\n"
           "LAYOUT, of what c-array, c-string and incbin declare (--align and --section\n"
           "are GCC's and Clang's):\n"
           "      --align BYTES     align NAME to BYTES, a power of two up to 4096\n"
           "      --section SECTION put the bytes in SECTION (segment,section on Mach-O)\n"
           "      --nul             follow the bytes with a zero that NAME_len leaves out\n"
           "      --size-and-end    declare size_t NAME_size and NAME_end, one past the last\n"
           "                        byte, beside NAME_len (incbin always does)\n"
           "      --static          make every declaration static, for one file's own use\n"
           "      --object-format OBJECT\n"
           "                        incbin: write for elf (the default), coff (Windows) or\n"
           "                        macho (macOS) objects\n"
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
