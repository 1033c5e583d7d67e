// The source forms of the table, through the encoder: exact texts, the same text whatever
// the chunks, sizes counted to the byte, Java's limit, and the names each language takes.
// That each form compiles is shown by the language tests (tests/languages).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/encode/text_encoder.h"
#include "core/forms/declared_name.h"
#include "core/forms/output_naming.h"
#include "core/forms/source_forms.h"
#include "core/text/conversion_error.h"
#include "core/text/vector_unit.h"
#include "support/encode_in_pieces.h"
#include "support/random_bytes.h"
#include "support/temp_dir.h"

namespace tarnwell {
namespace {

const std::vector<OutputFormat> kSourceForms = {
    OutputFormat::CArray, OutputFormat::Cpp,    OutputFormat::Rust, OutputFormat::Python,
    OutputFormat::Go,     OutputFormat::CSharp, OutputFormat::Java, OutputFormat::Js,
    OutputFormat::Pascal, OutputFormat::CString};

ConversionOptions OptionsFor(OutputFormat format, std::string name = "") {
    ConversionOptions options;
    options.format = format;
    options.name = std::move(name);
    return options;
}

// The text of `bytes` encoded in pieces that end at `cuts` (ascending offsets), by an
// encoder told their count, as a form that states it needs.
std::string EncodeInPieces(const std::vector<std::uint8_t>& bytes, const ConversionOptions& options,
                           const std::vector<std::size_t>& cuts = {}) {
    TextEncoder encoder(options, bytes.size());
    return test::EncodeInPieces(encoder, bytes, cuts);
}

std::string Name(OutputFormat format) { return std::string(FormOf(format).option); }

TEST(SourceForms, TableIsInTheOrderOfTheFormats) {
    for (const SourceForm& form : AllForms()) {
        EXPECT_EQ(&FormOf(form.format), &form) << form.option;
        EXPECT_EQ(FormatByOption(form.option), form.format);
    }
    EXPECT_EQ(FormatByOption("C"), std::nullopt);
}

// A few whole texts, pinned: docs/forms.md gives them all.
TEST(SourceForms, WriteTheDocumentedText) {
    const std::vector<std::uint8_t> bytes = {0x00, 0x0A, 0xFF};
    const std::vector<std::tuple<OutputFormat, std::vector<std::uint8_t>, std::string>> cases = {
        {OutputFormat::CArray, bytes,
         "const unsigned char data[] = {\n  0x00, 0x0a, 0xff\n};\n"
         "const unsigned int data_len = 3;\n"},
        {OutputFormat::CArray,
         {},
         "const unsigned char data[] = {\n  0\n};\nconst unsigned int data_len = 0;\n"},
        {OutputFormat::Python, bytes, "data = (\n    b\"\\x00\\x0a\\xff\"\n)\n"},
        {OutputFormat::CString, bytes,
         "const unsigned char data[] = \"\\\n\\x00\\x0a\\xff\\\n\";\n"
         "const unsigned int data_len = 3;\n"},
        {OutputFormat::CString,
         {},
         "const unsigned char data[] = \"\\\n\";\nconst unsigned int data_len = 0;\n"},
        {OutputFormat::Python, {}, "data = (\n    b\"\"\n)\n"},
        {OutputFormat::Go, bytes, "package data\n\nvar Bytes = []byte{\n\t0x00, 0x0a, 0xff,\n}\n"},
        {OutputFormat::Go, {}, "package data\n\nvar Bytes = []byte{}\n"},
        {OutputFormat::Rust,
         {},
         "#[allow(non_upper_case_globals)]\npub static data: [u8; 0] = [\n];\n"},
        {OutputFormat::Pascal, bytes,
         "{$mode objfpc}\n\nunit data;\n\ninterface\n\nconst\n  Bytes: array of Byte = (\n    $00, "
         "$0A, $FF\n"
         "  );\n\nimplementation\n\nend.\n"},
    };
    for (const auto& [format, input, expected] : cases)
        EXPECT_EQ(EncodeInPieces(input, OptionsFor(format)), expected) << Name(format);
}

// Lines of twelve (eleven for Java), and Java's parts of 8192: inputs just around each edge.
TEST(SourceForms, PiecesAndCountedSizesAgreeWithTheWholeText) {
    std::mt19937 random(23);
    for (OutputFormat format : kSourceForms) {
        for (std::size_t size :
             {0, 1, 8, 9, 10, 11, 12, 13, 18, 19, 3990, 3991, 8191, 8192, 8193, 16384, 16395}) {
            const auto bytes = test::RandomBytes(size, static_cast<std::uint32_t>(size));
            const ConversionOptions options = OptionsFor(format, "blob");
            const std::string whole = EncodeInPieces(bytes, options);
            std::vector<std::size_t> cuts;
            for (std::size_t at = random() % 20; at < size; at += 1 + random() % 5000)
                cuts.push_back(at);
            ASSERT_EQ(EncodeInPieces(bytes, options, cuts), whole) << Name(format) << " " << size;
            EXPECT_EQ(TextEncoder(options).TextSize(bytes), whole.size())
                << Name(format) << " " << size;
            EXPECT_LE(TextEncoder(options).ShortestTextSize(size), whole.size())
                << Name(format) << " " << size;
            EXPECT_GE(TextEncoder(options).LargestTextSize(size), whole.size())
                << Name(format) << " " << size;
            EXPECT_EQ(whole.back(), '\n');
        }
    }
}

// Microsoft's compiler takes at most 16,380 bytes in one literal before it joins adjacent
// ones: c-string closes a literal every 3,990 bytes, and keeps its lines within 80 columns.
TEST(SourceForms, CStringClosesALiteralEvery3990Bytes) {
    const std::vector<std::pair<std::size_t, std::vector<std::size_t>>> cases = {
        {0, {0}},
        {3989, {3989}},
        {3990, {3990}},
        {3991, {3990, 1}},
        {3990 * 3 + 7, {3990, 3990, 3990, 7}},
    };
    for (const auto& [size, expected] : cases) {
        const auto bytes = test::RandomBytes(size, 7);
        const std::string text = EncodeInPieces(bytes, OptionsFor(OutputFormat::CString));
        // Every byte is a \x escape, so a quote is always a literal's start or end.
        std::vector<std::size_t> literals;
        for (std::size_t open = text.find('"'); open != std::string::npos;
             open = text.find('"', text.find('"', open + 1) + 1)) {
            const std::size_t close = text.find('"', open + 1);
            ASSERT_NE(close, std::string::npos) << size;
            const std::string_view literal(text.data() + open + 1, close - open - 1);
            std::size_t escapes = 0;
            for (std::size_t at = literal.find("\\x"); at != std::string_view::npos;
                 at = literal.find("\\x", at + 1))
                ++escapes;
            literals.push_back(escapes);
        }
        EXPECT_EQ(literals, expected) << size;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\n', start);
            EXPECT_LE(end - start, 80u) << size << ": " << text.substr(start, end - start);
            start = end + 1;
        }
    }
}

// Whole lines of hexadecimal items are put together by the vector unit where there is one:
// its text must be the scalar path's, for lines of every length and case, for inputs that
// span several of its batches of lines, and whatever the pieces.
TEST(SourceForms, VectorAndScalarLinesAreTheSame) {
    std::mt19937 random(29);
    for (OutputFormat format : kSourceForms) {
        for (std::size_t size : {25, 2047, 2049, 6000, 40000}) {
            const auto bytes = test::RandomBytes(size, static_cast<std::uint32_t>(size) + 1);
            std::vector<std::size_t> cuts;
            for (std::size_t at = random() % 50; at < size; at += 1 + random() % 9000)
                cuts.push_back(at);
            const ConversionOptions options = OptionsFor(format, "blob");
            UseScalarKernelsForTesting(true);
            const std::string scalar = EncodeInPieces(bytes, options, cuts);
            UseScalarKernelsForTesting(false);
            ASSERT_EQ(EncodeInPieces(bytes, options, cuts), scalar) << Name(format) << " " << size;
        }
    }
}

// Java's bytes are signed, and its programmers write them in decimal: no cast is needed.
TEST(SourceForms, JavaWritesSignedDecimals) {
    const std::string text =
        EncodeInPieces({0x00, 0x0A, 0x7F, 0x80, 0x81, 0xF6, 0xFF}, OptionsFor(OutputFormat::Java));
    EXPECT_NE(text.find("        return new byte[] {\n"
                        "            0, 10, 127, -128, -127, -10, -1\n"
                        "        };\n"),
              std::string::npos)
        << text;
}

TEST(SourceForms, JavaSplitsItsBytesIntoMethodsOf8192) {
    const auto bytes = test::RandomBytes(8192 * 7 + 1, 3);
    const std::string text = EncodeInPieces(bytes, OptionsFor(OutputFormat::Java, "Blob"));
    EXPECT_NE(text.find("private static byte[] part7() {"), std::string::npos);
    EXPECT_EQ(text.find("part8"), std::string::npos);
    EXPECT_NE(text.find("join(\n        part0(), part1(), part2(), part3(), part4(), part5(),\n"
                        "        part6(), part7());\n"),
              std::string::npos);
}

// A class initialiser holds 64 KiB of code, the call of a part eight bytes of it.
TEST(SourceForms, JavaRefusesMoreThan32MiB) {
    const std::uint64_t most = std::uint64_t{32} << 20;
    const ConversionOptions options = OptionsFor(OutputFormat::Java);
    EXPECT_NO_THROW(TextEncoder(options).ShortestTextSize(most));
    try {
        TextEncoder(options).ShortestTextSize(most + 1);
        ADD_FAILURE() << "33 MiB taken";
    } catch (const ConversionError& error) {
        EXPECT_NE(std::string(error.what()).find("64 KiB"), std::string::npos) << error.what();
    }
    EXPECT_THROW(TextEncoder(options, most + 1), ConversionError);

    // Streamed without its size known, the form stops at the first byte past the limit.
    TextEncoder encoder(options);
    const std::vector<std::uint8_t> chunk(1 << 20, 0x41);
    std::vector<char> room(encoder.RoomFor(chunk.size()));
    for (int i = 0; i < 32; ++i) encoder.Encode(chunk, room.data());
    EXPECT_THROW(encoder.Encode({chunk.data(), 1}, room.data()), ConversionError);
}

// cpp and rust state the count before the bytes: a different count at the end means the
// input changed while it was read, and the text would not compile.
TEST(SourceForms, ACountStatedFirstMustHold) {
    TextEncoder encoder(OptionsFor(OutputFormat::Rust), 3);
    EXPECT_NE(encoder.header().find("[u8; 3]"), std::string::npos);
    std::vector<char> room(encoder.RoomFor(2));
    encoder.Encode(std::vector<std::uint8_t>{1, 2}, room.data());
    EXPECT_THROW(encoder.trailer(), ConversionError);
    EXPECT_TRUE(TextEncoder::NeedsCountFirst(OptionsFor(OutputFormat::Cpp)));
    EXPECT_FALSE(TextEncoder::NeedsCountFirst(OptionsFor(OutputFormat::CArray)));
}

TEST(DeclaredName, IsMadeLegalForEachLanguage) {
    const std::vector<std::tuple<OutputFormat, std::string, std::string>> cases = {
        {OutputFormat::CArray, "logo.png", "logo_png"},
        {OutputFormat::CArray, "images/3d-logo.png", "_3d_logo_png"},
        {OutputFormat::CArray, "dir.d/ünï.bin", "_n__bin"},
        {OutputFormat::CArray, "int", "int_"},
        {OutputFormat::CArray, "main", "main_"},
        {OutputFormat::Cpp, "constexpr", "constexpr_"},
        {OutputFormat::Rust, "fn", "fn_"},
        {OutputFormat::Rust, "_", "__"},
        {OutputFormat::Python, "None", "None_"},
        {OutputFormat::Python, "none", "none"},
        {OutputFormat::Go, "main", "main_"},
        {OutputFormat::Go, "type", "type_"},
        {OutputFormat::CSharp, "Bytes", "Bytes_"},
        {OutputFormat::Java, "var", "var_"},
        {OutputFormat::Js, "arguments", "arguments_"},
        {OutputFormat::Pascal, "BEGIN", "BEGIN_"},
        {OutputFormat::Pascal, "System", "System_"},
        {OutputFormat::Pascal, "bytes", "bytes_"},
        {OutputFormat::Pascal, "byte.bin", "byte_bin"},
        {OutputFormat::Pascal, "Byte", "Byte_"},
        // Words that current compilers refuse in their default modes (gcc -std=gnu17, g++ with
        // <cstdint>, python3, rustc --edition 2024, csc, fpc).
        {OutputFormat::CArray, "typeof", "typeof_"},
        {OutputFormat::CString, "_Atomic", "_Atomic_"},
        {OutputFormat::CArray, "__int128", "__int128_"},
        {OutputFormat::Cpp, "uint8_t", "uint8_t_"},
        {OutputFormat::Python, "__debug__", "__debug___"},
        {OutputFormat::Rust, "gen", "gen_"},
        {OutputFormat::CSharp, "__arglist", "__arglist_"},
        {OutputFormat::Pascal, "BitPacked", "BitPacked_"},
        // clang refuses an array named as one of its library built-ins in C, not in C++.
        {OutputFormat::CArray, "log", "log_"},
        {OutputFormat::CString, "index", "index_"},
        {OutputFormat::CArray, "exit", "exit_"},
        {OutputFormat::Cpp, "log", "log"},
        // fpc finds no unit by a name over 127 characters; other languages take longer ones.
        {OutputFormat::Pascal, std::string(200, 'a') + ".bin", std::string(127, 'a')},
        {OutputFormat::Rust, std::string(200, 'a'), std::string(200, 'a')},
        // Names the text itself uses.
        {OutputFormat::Cpp, "std", "std_"},
        {OutputFormat::Java, "System", "System_"},
        {OutputFormat::Js, "Uint8Array", "Uint8Array_"},
        {OutputFormat::Java, "", "data"},
        // The file's name is found as for the proposed output name: a drive part and "\"
        // end the folders too.
        {OutputFormat::Rust, "C:\\data\\logo.png", "logo_png"},
        {OutputFormat::CArray, "C:logo.png", "logo_png"},
    };
    for (const auto& [format, path, name] : cases) {
        EXPECT_EQ(DefaultDeclaredName(format, path), name) << Name(format) << " " << path;
        EXPECT_TRUE(IsLegalName(format, name)) << Name(format) << " " << name;
    }
    for (const std::string bad : {"", "2d", "a-b", "caf\xC3\xA9", "a b"})
        EXPECT_FALSE(IsLegalName(OutputFormat::Go, bad)) << bad;
    EXPECT_TRUE(IsLegalName(OutputFormat::Hex, "any text at all"));
}

TEST(DeclaredName, NamesTheOutputFile) {
    EXPECT_EQ(DefaultOutputFileName("img/logo.png", OutputFormat::Rust), "logo_png.rs");
    EXPECT_EQ(DefaultOutputFileName("img/logo.png", OutputFormat::Java, "Logo"), "Logo.java");
    EXPECT_EQ(DefaultOutputFileName("img/logo.png", OutputFormat::Pascal), "logo_png.pas");
    EXPECT_EQ(DefaultOutputFileName("img/logo.png", OutputFormat::CArray), "logo_png.h");
    EXPECT_EQ(DefaultOutputFileName("img/logo.png", OutputFormat::CByteArray),
              "C_ByteArray_logo.txt");
}

}  // namespace
}  // namespace tarnwell
