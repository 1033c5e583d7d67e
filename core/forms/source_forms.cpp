#include "core/forms/source_forms.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "core/forms/c_library_names.h"
#include "core/forms/source_syntax.h"
#include "core/text/digits.h"

namespace tarnwell {

namespace {

using namespace std::string_view_literals;

// C99 and C++17 together, since the C form is also read by C++ compilers; `main` draws a
// warning as anything but a function, and `std` is the namespace the C++ form's type is in.
// Then C11's and C23's keywords, GCC's (typeof in its default gnu17 too), and uint8_t, which
// the C++ form's <cstdint> declares.
constexpr std::array kCWords = {
    "alignas"sv,
    "alignof"sv,
    "and"sv,
    "and_eq"sv,
    "asm"sv,
    "auto"sv,
    "bitand"sv,
    "bitor"sv,
    "bool"sv,
    "break"sv,
    "case"sv,
    "catch"sv,
    "char"sv,
    "char16_t"sv,
    "char32_t"sv,
    "char8_t"sv,
    "class"sv,
    "co_await"sv,
    "co_return"sv,
    "co_yield"sv,
    "compl"sv,
    "concept"sv,
    "const"sv,
    "const_cast"sv,
    "consteval"sv,
    "constexpr"sv,
    "constinit"sv,
    "continue"sv,
    "decltype"sv,
    "default"sv,
    "delete"sv,
    "do"sv,
    "double"sv,
    "dynamic_cast"sv,
    "else"sv,
    "enum"sv,
    "explicit"sv,
    "export"sv,
    "extern"sv,
    "false"sv,
    "float"sv,
    "for"sv,
    "friend"sv,
    "goto"sv,
    "if"sv,
    "inline"sv,
    "int"sv,
    "long"sv,
    "main"sv,
    "std"sv,
    "mutable"sv,
    "namespace"sv,
    "new"sv,
    "noexcept"sv,
    "not"sv,
    "not_eq"sv,
    "nullptr"sv,
    "operator"sv,
    "or"sv,
    "or_eq"sv,
    "private"sv,
    "protected"sv,
    "public"sv,
    "register"sv,
    "reinterpret_cast"sv,
    "requires"sv,
    "restrict"sv,
    "return"sv,
    "short"sv,
    "signed"sv,
    "sizeof"sv,
    "static"sv,
    "static_assert"sv,
    "static_cast"sv,
    "struct"sv,
    "switch"sv,
    "template"sv,
    "this"sv,
    "thread_local"sv,
    "throw"sv,
    "true"sv,
    "try"sv,
    "typedef"sv,
    "typeid"sv,
    "typename"sv,
    "union"sv,
    "unsigned"sv,
    "using"sv,
    "virtual"sv,
    "void"sv,
    "volatile"sv,
    "wchar_t"sv,
    "while"sv,
    "xor"sv,
    "xor_eq"sv,
    "_Bool"sv,
    "_Complex"sv,
    "_Imaginary"sv,
    "_Alignas"sv,
    "_Alignof"sv,
    "_Atomic"sv,
    "_BitInt"sv,
    "_Decimal128"sv,
    "_Decimal32"sv,
    "_Decimal64"sv,
    "_Generic"sv,
    "_Noreturn"sv,
    "_Static_assert"sv,
    "_Thread_local"sv,
    "typeof"sv,
    "typeof_unqual"sv,
    "__alignof__"sv,
    "__asm__"sv,
    "__attribute__"sv,
    "__auto_type"sv,
    "__builtin_va_list"sv,
    "__complex__"sv,
    "__const__"sv,
    "__extension__"sv,
    "__imag__"sv,
    "__inline__"sv,
    "__int128"sv,
    "__int128_t"sv,
    "__label__"sv,
    "__real__"sv,
    "__restrict"sv,
    "__restrict__"sv,
    "__signed__"sv,
    "__thread"sv,
    "__typeof__"sv,
    "__uint128_t"sv,
    "__volatile__"sv,
    "uint8_t"sv,
};

template <std::size_t N, std::size_t M>
constexpr std::array<std::string_view, N + M> Joined(const std::array<std::string_view, N>& words,
                                                     const std::string_view (&more)[M]) {
    std::array<std::string_view, N + M> joined{};
    std::copy(words.begin(), words.end(), joined.begin());
    std::copy(std::begin(more), std::end(more), joined.begin() + N);
    return joined;
}

// The C forms' names: not clang's library built-ins either, which C++ does not declare.
constexpr auto kCFormWords = Joined(kCWords, kCLibraryNames);

// Strict and reserved words, and those kept for the future (gen: the 2024 edition).
constexpr std::array kRustWords = {
    "Self"sv,  "abstract"sv, "as"sv,       "async"sv,   "await"sv, "become"sv,  "box"sv,
    "break"sv, "const"sv,    "continue"sv, "crate"sv,   "do"sv,    "dyn"sv,     "else"sv,
    "enum"sv,  "extern"sv,   "false"sv,    "final"sv,   "fn"sv,    "for"sv,     "if"sv,
    "impl"sv,  "in"sv,       "let"sv,      "loop"sv,    "macro"sv, "match"sv,   "mod"sv,
    "move"sv,  "mut"sv,      "override"sv, "priv"sv,    "pub"sv,   "ref"sv,     "return"sv,
    "self"sv,  "static"sv,   "struct"sv,   "super"sv,   "trait"sv, "true"sv,    "try"sv,
    "type"sv,  "typeof"sv,   "unsafe"sv,   "unsized"sv, "use"sv,   "virtual"sv, "where"sv,
    "while"sv, "yield"sv,    "_"sv,        "gen"sv,
};

// Keywords, and __debug__, which may not be assigned.
constexpr std::array kPythonWords = {
    "False"sv,  "None"sv,     "True"sv,  "and"sv,    "as"sv,       "assert"sv,
    "async"sv,  "await"sv,    "break"sv, "class"sv,  "continue"sv, "def"sv,
    "del"sv,    "elif"sv,     "else"sv,  "except"sv, "finally"sv,  "for"sv,
    "from"sv,   "global"sv,   "if"sv,    "import"sv, "in"sv,       "is"sv,
    "lambda"sv, "nonlocal"sv, "not"sv,   "or"sv,     "pass"sv,     "raise"sv,
    "return"sv, "try"sv,      "while"sv, "with"sv,   "yield"sv,    "__debug__"sv,
};

// A package named main is a program, which needs a function main; _ names no package.
constexpr std::array kGoWords = {
    "break"sv,  "case"sv,        "chan"sv, "const"sv,   "continue"sv, "default"sv, "defer"sv,
    "else"sv,   "fallthrough"sv, "for"sv,  "func"sv,    "go"sv,       "goto"sv,    "if"sv,
    "import"sv, "interface"sv,   "map"sv,  "package"sv, "range"sv,    "return"sv,  "select"sv,
    "struct"sv, "switch"sv,      "type"sv, "var"sv,     "main"sv,     "_"sv,
};

// A member may not have its class's name: Bytes is taken. The compiler's undocumented
// keywords (__arglist...) too.
constexpr std::array kCSharpWords = {
    "abstract"sv,  "as"sv,        "base"sv,      "bool"sv,       "break"sv,     "byte"sv,
    "case"sv,      "catch"sv,     "char"sv,      "checked"sv,    "class"sv,     "const"sv,
    "continue"sv,  "decimal"sv,   "default"sv,   "delegate"sv,   "do"sv,        "double"sv,
    "else"sv,      "enum"sv,      "event"sv,     "explicit"sv,   "extern"sv,    "false"sv,
    "finally"sv,   "fixed"sv,     "float"sv,     "for"sv,        "foreach"sv,   "goto"sv,
    "if"sv,        "implicit"sv,  "in"sv,        "int"sv,        "interface"sv, "internal"sv,
    "is"sv,        "lock"sv,      "long"sv,      "namespace"sv,  "new"sv,       "null"sv,
    "object"sv,    "operator"sv,  "out"sv,       "override"sv,   "params"sv,    "private"sv,
    "protected"sv, "public"sv,    "readonly"sv,  "ref"sv,        "return"sv,    "sbyte"sv,
    "sealed"sv,    "short"sv,     "sizeof"sv,    "stackalloc"sv, "static"sv,    "string"sv,
    "struct"sv,    "switch"sv,    "this"sv,      "throw"sv,      "true"sv,      "try"sv,
    "typeof"sv,    "uint"sv,      "ulong"sv,     "unchecked"sv,  "unsafe"sv,    "ushort"sv,
    "using"sv,     "virtual"sv,   "void"sv,      "volatile"sv,   "while"sv,     "Bytes"sv,
    "__arglist"sv, "__makeref"sv, "__reftype"sv, "__refvalue"sv,
};

// Keywords and literals, the words that may not name a class, and System, which the class
// calls.
constexpr std::array kJavaWords = {
    "abstract"sv,  "assert"sv,       "boolean"sv, "break"sv,     "byte"sv,
    "case"sv,      "catch"sv,        "char"sv,    "class"sv,     "const"sv,
    "continue"sv,  "default"sv,      "do"sv,      "double"sv,    "else"sv,
    "enum"sv,      "extends"sv,      "false"sv,   "final"sv,     "finally"sv,
    "float"sv,     "for"sv,          "goto"sv,    "if"sv,        "implements"sv,
    "import"sv,    "instanceof"sv,   "int"sv,     "interface"sv, "long"sv,
    "native"sv,    "new"sv,          "null"sv,    "package"sv,   "permits"sv,
    "private"sv,   "protected"sv,    "public"sv,  "record"sv,    "return"sv,
    "sealed"sv,    "short"sv,        "static"sv,  "strictfp"sv,  "super"sv,
    "switch"sv,    "synchronized"sv, "this"sv,    "throw"sv,     "throws"sv,
    "transient"sv, "true"sv,         "try"sv,     "var"sv,       "void"sv,
    "volatile"sv,  "while"sv,        "yield"sv,   "_"sv,         "System"sv,
};

// Reserved words of modules (strict mode), those strict mode keeps from being bound, and
// Uint8Array, which the constant is made with.
constexpr std::array kJsWords = {
    "arguments"sv,  "await"sv,      "break"sv,     "case"sv,    "catch"sv,      "class"sv,
    "const"sv,      "continue"sv,   "debugger"sv,  "default"sv, "delete"sv,     "do"sv,
    "else"sv,       "enum"sv,       "eval"sv,      "export"sv,  "extends"sv,    "false"sv,
    "finally"sv,    "for"sv,        "function"sv,  "if"sv,      "implements"sv, "import"sv,
    "in"sv,         "instanceof"sv, "interface"sv, "let"sv,     "new"sv,        "null"sv,
    "package"sv,    "private"sv,    "protected"sv, "public"sv,  "return"sv,     "static"sv,
    "super"sv,      "switch"sv,     "this"sv,      "throw"sv,   "true"sv,       "try"sv,
    "typeof"sv,     "var"sv,        "void"sv,      "while"sv,   "with"sv,       "yield"sv,
    "Uint8Array"sv,
};

// Free Pascal's reserved words in its default and objfpc modes, in lower case (Pascal
// ignores case); a unit may not be named System, like its constant Bytes or like the type
// Byte.
constexpr std::array kPascalWords = {
    "absolute"sv,
    "and"sv,
    "array"sv,
    "as"sv,
    "asm"sv,
    "begin"sv,
    "bitpacked"sv,
    "byte"sv,
    "bytes"sv,
    "case"sv,
    "class"sv,
    "const"sv,
    "constructor"sv,
    "destructor"sv,
    "dispinterface"sv,
    "div"sv,
    "do"sv,
    "downto"sv,
    "else"sv,
    "end"sv,
    "except"sv,
    "exports"sv,
    "file"sv,
    "finalization"sv,
    "finally"sv,
    "for"sv,
    "function"sv,
    "goto"sv,
    "if"sv,
    "implementation"sv,
    "in"sv,
    "inherited"sv,
    "initialization"sv,
    "inline"sv,
    "interface"sv,
    "is"sv,
    "label"sv,
    "library"sv,
    "mod"sv,
    "nil"sv,
    "not"sv,
    "object"sv,
    "of"sv,
    "on"sv,
    "operator"sv,
    "or"sv,
    "out"sv,
    "packed"sv,
    "procedure"sv,
    "program"sv,
    "property"sv,
    "raise"sv,
    "record"sv,
    "reintroduce"sv,
    "repeat"sv,
    "resourcestring"sv,
    "self"sv,
    "set"sv,
    "shl"sv,
    "shr"sv,
    "string"sv,
    "system"sv,
    "then"sv,
    "threadvar"sv,
    "to"sv,
    "try"sv,
    "type"sv,
    "unit"sv,
    "until"sv,
    "uses"sv,
    "var"sv,
    "while"sv,
    "with"sv,
    "xor"sv,
};

// Java's trailer: the list of parts, the class's private constructor, and what joins them.
constexpr char kJavaTrailer[] =
    "    public static final byte[] BYTES = join({groups});\n"
    "\n"
    "    private {name}() {\n"
    "    }\n"
    "\n"
    "    private static byte[] join(byte[]... parts) {\n"
    "        int length = 0;\n"
    "        for (byte[] part : parts) {\n"
    "            length += part.length;\n"
    "        }\n"
    "        byte[] bytes = new byte[length];\n"
    "        int at = 0;\n"
    "        for (byte[] part : parts) {\n"
    "            System.arraycopy(part, 0, bytes, at, part.length);\n"
    "            at += part.length;\n"
    "        }\n"
    "        return bytes;\n"
    "    }\n"
    "}\n";

constexpr std::array<SourceForm, 13> kForms = {{
    {.format = OutputFormat::Hex,
     .option = "hex",
     .summary = "two hexadecimal digits per byte (default)",
     .namePrefix = "Hex_",
     .extension = ".txt",
     .takesPrefix = true,
     .offersPrefix = true,
     .item = {"", Digits::UpperHex}},
    {.format = OutputFormat::Dec,
     .option = "dec",
     .summary = "decimal numbers, each followed by a comma",
     .namePrefix = "Dec_",
     .extension = ".txt",
     .takesPrefix = true,
     .offersPrefix = true,
     .item = {"", Digits::Decimal},
     .separator = ",",
     .afterLast = ","},
    // A line ends with CR LF after the item that takes it past 199 characters.
    {.format = OutputFormat::CByteArray,
     .option = "c",
     .summary = "a C array declaration, BYTE ByteArray[] = {...};",
     .syntax = &kCSyntax,
     .namePrefix = "C_ByteArray_",
     .extension = ".txt",
     .takesPrefix = true,
     .header = "BYTE ByteArray[] = {",
     .item = {"", Digits::Decimal},
     .separator = ", ",
     .lines = LineRule::AfterWidth,
     .lineWidth = 199,
     .lineBreak = "\r\n",
     .afterLast = ", ",
     .trailer = "};\r\n"},
    // C forbids an empty initialiser: no bytes are one item 0, and the length says 0.
    {.format = OutputFormat::CArray,
     .option = "c-array",
     .summary = "const unsigned char NAME[], and NAME_len",
     .syntax = &kCArraySyntax,
     .extension = ".h",
     .header = "const unsigned char {name}[] = {\n",
     .firstLead = "  ",
     .item = {"0x", Digits::LowerHex},
     .separator = ", ",
     .lines = LineRule::EveryItems,
     .itemsPerLine = 12,
     .lineBreak = ",\n  ",
     .afterLast = "\n",
     .noItems = "  0\n",
     .trailer = "};\nconst unsigned int {name}_len = {count};\n",
     .names = {true, kCFormWords},
     .takesLayout = true,
     .nulAfterLast = ",\n  0x00\n"},
    {.format = OutputFormat::Cpp,
     .option = "cpp",
     .summary = "constexpr std::array<std::uint8_t, N> NAME",
     .syntax = &kCppSyntax,
     .extension = ".hpp",
     .header = "#include <array>\n#include <cstdint>\n\n"
               "inline constexpr std::array<std::uint8_t, {count}> {name} = {\n",
     .firstLead = "    ",
     .item = {"0x", Digits::LowerHex},
     .separator = ", ",
     .lines = LineRule::EveryItems,
     .itemsPerLine = 12,
     .lineBreak = ",\n    ",
     .afterLast = "\n",
     .trailer = "};\n",
     .names = {true, kCWords}},
    {.format = OutputFormat::Rust,
     .option = "rust",
     .summary = "pub static NAME: [u8; N]",
     .syntax = &kRustSyntax,
     .extension = ".rs",
     .header = "#[allow(non_upper_case_globals)]\npub static {name}: [u8; {count}] = [\n",
     .firstLead = "    ",
     .item = {"0x", Digits::LowerHex},
     .separator = ", ",
     .lines = LineRule::EveryItems,
     .itemsPerLine = 12,
     .lineBreak = ",\n    ",
     .afterLast = "\n",
     .trailer = "];\n",
     .names = {true, kRustWords}},
    // Adjacent literals inside the parentheses are one bytes object.
    {.format = OutputFormat::Python,
     .option = "python",
     .summary = "NAME, a bytes object",
     .syntax = &kPythonSyntax,
     .extension = ".py",
     .header = "{name} = (\n",
     .firstLead = "    b\"",
     .item = {"\\x", Digits::LowerHex},
     .lines = LineRule::EveryItems,
     .itemsPerLine = 18,
     .lineBreak = "\"\n    b\"",
     .afterLast = "\"\n",
     .noItems = "    b\"\"\n",
     .trailer = ")\n",
     .names = {true, kPythonWords}},
    // Go needs the comma after the last item when the brace is on the next line.
    {.format = OutputFormat::Go,
     .option = "go",
     .summary = "package NAME, var Bytes []byte",
     .syntax = &kGoSyntax,
     .extension = ".go",
     // "{" and "}" on one line where there are no items, as gofmt writes them.
     .header = "package {name}\n\nvar Bytes = []byte{",
     .firstLead = "\n\t",
     .item = {"0x", Digits::LowerHex},
     .separator = ", ",
     .lines = LineRule::EveryItems,
     .itemsPerLine = 12,
     .lineBreak = ",\n\t",
     .afterLast = ",\n",
     .trailer = "}\n",
     .names = {true, kGoWords}},
    {.format = OutputFormat::CSharp,
     .option = "csharp",
     .summary = "static class NAME, byte[] Bytes",
     .syntax = &kCSharpSyntax,
     .extension = ".cs",
     .header = "public static class {name}\n{\n    public static readonly byte[] Bytes = {\n",
     .firstLead = "        ",
     .item = {"0x", Digits::LowerHex},
     .separator = ", ",
     .lines = LineRule::EveryItems,
     .itemsPerLine = 12,
     .lineBreak = ",\n        ",
     .afterLast = "\n",
     .trailer = "    };\n}\n",
     .names = {true, kCSharpWords}},
    // A Java method holds at most 64 KiB of code, and an array initialiser takes up to
    // seven bytes of it per item: the bytes go into methods of 8192 items, joined when the
    // class is loaded. The call of each method takes eight bytes of the static initialiser,
    // itself a method: 4096 parts fit.
    {.format = OutputFormat::Java,
     .option = "java",
     .summary = "final class NAME, byte[] BYTES (up to 32 MiB)",
     .syntax = &kJavaSyntax,
     .extension = ".java",
     .header = "public final class {name} {\n",
     .firstLead = "    private static byte[] part0() {\n"
                  "        return new byte[] {\n"
                  "            ",
     // Signed decimals, as Java programmers write bytes: -1 where a cast would be needed
     // for 0xff.
     .item = {"", Digits::SignedDecimal},
     .separator = ", ",
     .lines = LineRule::EveryItems,
     // Eleven of the longest, -128, in 80 columns.
     .itemsPerLine = 11,
     .lineBreak = ",\n            ",
     .afterLast = "\n        };\n    }\n\n",
     .trailer = kJavaTrailer,
     .groups = {.items = 8192,
                .most = 4096,
                .groupBreak = "\n        };\n    }\n\n"
                              "    private static byte[] part{group}() {\n"
                              "        return new byte[] {\n"
                              "            ",
                .reference = "part{group}()",
                .listLead = "\n        ",
                .listSeparator = ", ",
                .listLineBreak = ",\n        ",
                .perLine = 6,
                .tooLargeMessage = "The java form holds at most 32 MiB: Java limits the code "
                                   "of a class's initialiser to 64 KiB"},
     .names = {true, kJavaWords}},
    {.format = OutputFormat::Js,
     .option = "js",
     .summary = "export const NAME, a Uint8Array",
     .syntax = &kJsSyntax,
     .extension = ".js",
     .header = "export const {name} = new Uint8Array([\n",
     .firstLead = "  ",
     .item = {"0x", Digits::LowerHex},
     .separator = ", ",
     .lines = LineRule::EveryItems,
     .itemsPerLine = 12,
     .lineBreak = ",\n  ",
     .afterLast = "\n",
     .trailer = "]);\n",
     .names = {true, kJsWords}},
    // Free Pascal's Delphi mode writes a dynamic array constant in brackets: the unit sets the
    // mode its parentheses need, whatever mode the program using it is compiled in.
    {.format = OutputFormat::Pascal,
     .option = "pascal",
     .summary = "unit NAME, const Bytes: array of Byte",
     .syntax = &kPascalSyntax,
     .extension = ".pas",
     .header = "{$mode objfpc}\n\nunit {name};\n\ninterface\n\nconst\n"
               "  Bytes: array of Byte = (\n",
     .firstLead = "    ",
     .item = {"$", Digits::UpperHex},
     .separator = ", ",
     .lines = LineRule::EveryItems,
     .itemsPerLine = 12,
     .lineBreak = ",\n    ",
     .afterLast = "\n",
     .trailer = "  );\n\nimplementation\n\nend.\n",
     // Free Pascal reads the first 127 characters of a name in a uses clause, and finds
     // no unit by a longer one.
     .names = {false, kPascalWords, 127}},
    // String literals whose lines are joined by the backslash that ends each: compilers
    // read a literal many times faster, and in a fraction of the memory, than a list of
    // numbers, and a line splice faster than adjacent literals. Microsoft's compiler takes at
    // most 16,380 bytes in one literal before it joins adjacent ones, so a literal closes
    // every 210 lines (3,990 bytes) and the next one starts on the line after. Every byte is
    // a \x escape, so no escape is ever followed by a hexadecimal digit. The terminating
    // zero is the array's and not counted in the length.
    {.format = OutputFormat::CString,
     .option = "c-string",
     .summary =
         "const unsigned char NAME[] from string literals, and NAME_len (compiles fastest)",
     .syntax = &kCStringSyntax,
     .extension = ".h",
     .header = "const unsigned char {name}[] = \"\\\n",
     .item = {"\\x", Digits::LowerHex},
     .lines = LineRule::EveryItems,
     .itemsPerLine = 19,
     .lineBreak = "\\\n",
     .afterLast = "\\\n",
     .trailer = "\";\nconst unsigned int {name}_len = {count};\n",
     .groups = {.items = 19 * 210, .most = UINT32_MAX, .groupBreak = "\"\n\"\\\n"},
     .names = {true, kCFormWords},
     .takesLayout = true},
}};

// Row i is the row of format i, and the last format has one: FormOf looks a row up by the
// format's value.
constexpr bool RowsInFormatOrder() {
    for (std::size_t i = 0; i < kForms.size(); ++i)
        if (kForms[i].format != static_cast<OutputFormat>(i)) return false;
    return kForms.back().format == OutputFormat::CString;
}
static_assert(RowsInFormatOrder());

}  // namespace

const SourceForm& FormOf(OutputFormat format) { return kForms[static_cast<std::size_t>(format)]; }

std::span<const SourceForm> AllForms() { return kForms; }

std::optional<OutputFormat> FormatByOption(std::string_view option) {
    for (const SourceForm& form : kForms)
        if (form.option == option) return form.format;
    return std::nullopt;
}

std::string SpellItem(const ItemSpelling& spelling, std::uint8_t byte) {
    std::string text;
    unsigned value = byte;
    if (spelling.digits == Digits::SignedDecimal && byte >= 0x80) {
        text += '-';
        value = 0x100 - byte;
    }
    text += spelling.lead;
    if (spelling.digits == Digits::Decimal || spelling.digits == Digits::SignedDecimal)
        return text + std::to_string(value);
    const char* digits = spelling.digits == Digits::UpperHex ? kUpperHexDigits : kLowerHexDigits;
    text.push_back(digits[value >> 4]);
    text.push_back(digits[value & 15]);
    return text;
}

std::string Substitute(std::string_view text, std::string_view key, std::string_view value) {
    const std::string placeholder = std::string(1, '{').append(key).append(1, '}');
    std::string result;
    for (std::size_t at = 0;;) {
        const std::size_t found = text.find(placeholder, at);
        result += text.substr(at, found - at);
        if (found == std::string_view::npos) return result;
        result += value;
        at = found + placeholder.size();
    }
}

}  // namespace tarnwell
