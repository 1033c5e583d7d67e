#include "core/forms/incbin_source.h"

#include <bit>
#include <vector>

#include "core/forms/source_forms.h"
#include "core/text/conversion_error.h"

namespace tarnwell {

namespace {

// In the assembler's lines below, a symbol or a macro stands between these marks; it is
// written outside the string literals, where the preprocessor expands it.
constexpr char kMark = '\x01';

std::string Symbol(std::string_view name) {
    return std::string(1, kMark) + "TARNWELL_EMBED_SYMBOL(" + std::string(name) + ")" + kMark;
}

std::string Macro(std::string_view name) {
    return std::string(1, kMark) + "TARNWELL_EMBED_" + std::string(name) + kMark;
}

// One line of assembler as it stands in the __asm__ statement: string literals, with the
// marked symbols and macros between them. The literal's own escapes are for \, " and the ?
// of a trigraph.
std::string Rendered(std::string_view line) {
    std::string text = "    ";
    std::string literal;
    const auto closeLiteral = [&] {
        if (literal.empty()) return;
        if (text.size() > 4) text += ' ';
        text += '"' + literal + '"';
        literal.clear();
    };
    bool inMark = false;
    std::string mark;
    for (const char c : std::string(line) + "\n") {
        if (c == kMark) {
            if (inMark) {
                closeLiteral();
                if (text.size() > 4) text += ' ';
                text += mark;
                mark.clear();
            }
            inMark = !inMark;
        } else if (inMark) {
            mark += c;
        } else if (c == '\n') {
            literal += "\\n";
        } else {
            if (c == '\\' || c == '"' || c == '?') literal += '\\';
            literal += c;
        }
    }
    closeLiteral();
    return text + "\n";
}

// The path as the assembler reads it in quotes.
std::string AssemblerString(std::string_view path) {
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

std::string Declarations(std::string_view name) {
    return Substitute(
        "#include <stddef.h>\n"
        "\n"
        "#ifdef __cplusplus\n"
        "extern \"C\" {\n"
        "#endif\n"
        "\n"
        "extern const unsigned char {name}[];\n"
        "extern const unsigned int {name}_len;\n"
        "extern const size_t {name}_size;\n"
        "extern const unsigned char *const {name}_end;\n"
        "\n"
        "#ifdef __cplusplus\n"
        "}\n"
        "#endif\n",
        "name", name);
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// How one object format's assembler spells what the source needs.
struct Spelling {
    std::string local;           // the prefix of a label the object does not keep
    std::string bytesSection;    // enters the bytes' section
    std::string countSection;    // enters the counts' section (leaving the bytes')
    std::string pointerSection;  // enters the end pointer's (leaving the counts'), or nothing
    std::string done;            // leaves the last
    bool types = false;          // .type and .size
};

Spelling SpellingFor(const IncbinSource& source) {
    const std::string& name = source.name;
    const std::string& section = source.layout.section;
    switch (source.objectFormat) {
        case ObjectFormat::Elf:
            // Sections of their own, so that --gc-sections drops an unused file; the pointer
            // goes where the loader may still relocate it (.data.rel.ro is read-only once it
            // has).
            return {".L",
                    "  .pushsection " + (section.empty() ? ".rodata." + name : section) + ",\"a\"",
                    "  .popsection\n  .pushsection .rodata." + name + "_size,\"a\"",
                    "  .popsection\n  .pushsection .data.rel.ro." + name + "_end,\"aw\"",
                    "  .popsection",
                    true};
        case ObjectFormat::MachO:
            // Mach-O and COFF assemblers have no section stack: nothing else is in this
            // source, so going back to .text leaves the compiler where it was.
            return {"L",
                    "  .section " + (section.empty() ? std::string("__TEXT,__const") : section),
                    "  .section __TEXT,__const",
                    "  .section __DATA,__const",
                    "  .text",
                    false};
        case ObjectFormat::Coff:
            return {".L",
                    "  .section " + (section.empty() ? std::string(".rdata") : section) + ",\"dr\"",
                    "  .section .rdata,\"dr\"",
                    "",
                    "  .text",
                    false};
    }
    return {};
}

}  // namespace

std::optional<ObjectFormat> ObjectFormatByName(std::string_view name) {
    if (name == "elf") return ObjectFormat::Elf;
    if (name == "coff") return ObjectFormat::Coff;
    if (name == "macho") return ObjectFormat::MachO;
    return std::nullopt;
}

std::string IncbinSourceText(const IncbinSource& source) {
    if (source.absolutePath.find_first_of("\r\n") != std::string::npos)
        throw ConversionError("The assembler cannot read a file whose path holds a line break");
    const std::string& name = source.name;
    const Spelling spelling = SpellingFor(source);
    const std::string end = spelling.local + "tarnwell_embed_end_" + name;
    const std::string bytes = Symbol(name);
    const std::string global = source.layout.internal ? "" : "  .globl ";
    std::vector<std::string> lines;
    // A symbol of `name`: global unless static, typed on ELF.
    const auto begin = [&](const std::string& symbol) {
        if (!global.empty()) lines.push_back(global + symbol);
        if (spelling.types) lines.push_back("  .type " + symbol + ",%object");
    };
    const auto size = [&](const std::string& symbol, const std::string& bytesOfIt) {
        if (spelling.types) lines.push_back("  .size " + symbol + "," + bytesOfIt);
    };

    lines.push_back(spelling.bytesSection);
    const std::uint32_t align = source.layout.align == 0 ? 1 : source.layout.align;
    lines.push_back("  .p2align " + std::to_string(std::countr_zero(align)));
    begin(bytes);
    lines.push_back(bytes + ":");
    // An empty range reads nothing: GNU as warns of a count of 0.
    const ByteRange& range = source.range;
    if (range.length != 0u) {
        std::string incbin = "  .incbin " + AssemblerString(source.absolutePath);
        // Appended a piece at a time: GCC 12 sees an overlap in "," + std::to_string(...).
        if (!range.IsWhole()) incbin.append(",").append(std::to_string(range.offset));
        if (range.length) incbin.append(",").append(std::to_string(*range.length));
        lines.push_back(incbin);
    }
    lines.push_back(end + ":");
    // A zero after the bytes, outside their count, for code that reads them as a C string.
    if (source.layout.nul) lines.push_back("  .byte 0");
    size(bytes, end + "-" + bytes);

    lines.push_back(spelling.countSection);
    const std::string sizeSymbol = Symbol(name + "_size");
    begin(sizeSymbol);
    lines.push_back(Macro("SIZE_T_ALIGN"));
    lines.push_back(sizeSymbol + ":");
    lines.push_back(Macro("SIZE_T_DATA") + end + "-" + bytes);
    size(sizeSymbol, Macro("SIZE_T_BYTES"));
    const std::string lenSymbol = Symbol(name + "_len");
    begin(lenSymbol);
    lines.push_back("  .p2align 2");
    lines.push_back(lenSymbol + ":");
    lines.push_back("  .long " + end + "-" + bytes);
    size(lenSymbol, "4");

    if (!spelling.pointerSection.empty()) lines.push_back(spelling.pointerSection);
    const std::string endSymbol = Symbol(name + "_end");
    begin(endSymbol);
    lines.push_back(Macro("POINTER_ALIGN"));
    lines.push_back(endSymbol + ":");
    lines.push_back(Macro("POINTER_DATA") + end);
    size(endSymbol, Macro("POINTER_BYTES"));
    lines.push_back(spelling.done);

    std::string statement = "__asm__(\n";
    std::string rest;
    for (const std::string& line : lines) rest += line + "\n";
    for (std::size_t at = 0; at < rest.size();) {
        const std::size_t end = rest.find('\n', at);
        std::string line = Rendered(std::string_view(rest).substr(at, end - at));
        if (end + 1 == rest.size()) line.insert(line.size() - 1, ");");
        statement += line;
        at = end + 1;
    }

    std::string text = Substitute(
        "/* {name}: the bytes of a file, which the assembler reads itself (.incbin), so the\n"
        "   compiler never sees them as text. Written by tarnwell-convert -f incbin. Compilers\n"
        "   leave the file out of the dependencies they report: the build names it. */\n"
        "#ifndef {guard}\n"
        "#define {guard}\n"
        "\n"
        "{declarations}"
        "\n"
        "#define TARNWELL_EMBED_STRING_(x) #x\n"
        "#define TARNWELL_EMBED_STRING(x) TARNWELL_EMBED_STRING_(x)\n"
        "/* The prefix of C symbols: \"_\" on Mach-O and 32-bit Windows. */\n"
        "#define TARNWELL_EMBED_SYMBOL(name) TARNWELL_EMBED_STRING(__USER_LABEL_PREFIX__) #name\n"
        "#if __SIZEOF_SIZE_T__ == 8\n"
        "#define TARNWELL_EMBED_SIZE_T_BYTES \"8\"\n"
        "#define TARNWELL_EMBED_SIZE_T_ALIGN \"  .p2align 3\"\n"
        "#define TARNWELL_EMBED_SIZE_T_DATA \"  .quad \"\n"
        "#else\n"
        "#define TARNWELL_EMBED_SIZE_T_BYTES \"4\"\n"
        "#define TARNWELL_EMBED_SIZE_T_ALIGN \"  .p2align 2\"\n"
        "#define TARNWELL_EMBED_SIZE_T_DATA \"  .long \"\n"
        "#endif\n"
        "#if __SIZEOF_POINTER__ == 8\n"
        "#define TARNWELL_EMBED_POINTER_BYTES \"8\"\n"
        "#define TARNWELL_EMBED_POINTER_ALIGN \"  .p2align 3\"\n"
        "#define TARNWELL_EMBED_POINTER_DATA \"  .quad \"\n"
        "#else\n"
        "#define TARNWELL_EMBED_POINTER_BYTES \"4\"\n"
        "#define TARNWELL_EMBED_POINTER_ALIGN \"  .p2align 2\"\n"
        "#define TARNWELL_EMBED_POINTER_DATA \"  .long \"\n"
        "#endif\n"
        "\n"
        "{statement}"
        "\n"
        "#undef TARNWELL_EMBED_STRING_\n"
        "#undef TARNWELL_EMBED_STRING\n"
        "#undef TARNWELL_EMBED_SYMBOL\n"
        "#undef TARNWELL_EMBED_SIZE_T_BYTES\n"
        "#undef TARNWELL_EMBED_SIZE_T_ALIGN\n"
        "#undef TARNWELL_EMBED_SIZE_T_DATA\n"
        "#undef TARNWELL_EMBED_POINTER_BYTES\n"
        "#undef TARNWELL_EMBED_POINTER_ALIGN\n"
        "#undef TARNWELL_EMBED_POINTER_DATA\n"
        "\n"
        "#endif\n",
        "name", name);
    text = Substitute(text, "guard", "TARNWELL_EMBED_" + Upper(name) + "_DEFINED");
    text = Substitute(text, "declarations", Declarations(name));
    return Substitute(text, "statement", statement);
}

std::string DeclarationsHeaderText(std::string_view name) {
    const std::string guard = "TARNWELL_EMBED_" + Upper(name) + "_H";
    const std::string text =
        "/* {name}: the bytes of a file, declared here and defined once in a C source of their\n"
        "   own (tarnwell-convert -f incbin, or -f c-string --size-and-end). */\n"
        "#ifndef " +
        guard + "\n#define " + guard + "\n\n" + Declarations(name) + "\n#endif\n";
    return Substitute(text, "name", name);
}

}  // namespace tarnwell
