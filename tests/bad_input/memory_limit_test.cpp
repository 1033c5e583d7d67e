// The job never holds the text. A file converted onto itself where it cannot be replaced
// holds its own bytes before it is emptied: in a file of its own in the temporary folder,
// or where that folder takes none, in memory, asking first whether the machine can hold
// them, so that a conversion too large for memory ends in "Out of memory" instead of the
// process being killed.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "core/platform/available_memory.h"
#include "core/text/conversion_error.h"
#include "core/text/input_limit.h"
#include "support/no_temporary_folder.h"
#include "support/temp_dir.h"
#include "tests/bad_input/converter.h"
#include "tests/bad_input/scene.h"

namespace tarnwell::test {
namespace {

constexpr std::uint64_t kMiB = 1 << 20;
constexpr char kPreviousOutput[] = "kept\n";

struct MemoryCase {
    const char* name;
    std::uint64_t inputSize;
    OutputFormat format;
    std::uint64_t textSize;  // the size of the output text, at least
    // Memory the machine claims to have, from the input's and the text's sizes.
    std::uint64_t (*available)(std::uint64_t input, std::uint64_t text);
    // The input converted onto itself where it cannot be replaced (it has a second name), so
    // that it is held whole before it is emptied, with no temporary folder to hold it in:
    // the one conversion that holds its input in memory.
    bool ontoItselfInPlace;
    bool converts;
};

const MemoryCase kMemoryCases[] = {
    {"HexWithRoomToSpare", 4 * kMiB, OutputFormat::Hex, 8 * kMiB,
     [](std::uint64_t input, std::uint64_t text) { return input + text + kMiB; }, false, true},
    {"HexWithRoomForHalfTheInput", 4 * kMiB, OutputFormat::Hex, 8 * kMiB,
     [](std::uint64_t input, std::uint64_t) { return input / 2; }, false, true},
    {"CByteArrayWithRoomForAQuarterOfTheInput", 4 * kMiB, OutputFormat::CByteArray, 12 * kMiB,
     [](std::uint64_t input, std::uint64_t) { return input / 4; }, false, true},
    {"InPlaceWithRoomForTheInputOnly", 4 * kMiB, OutputFormat::Hex, 8 * kMiB,
     [](std::uint64_t input, std::uint64_t) { return input + kMiB; }, true, true},
    {"InPlaceWithRoomForHalfTheInput", 4 * kMiB, OutputFormat::Hex, 8 * kMiB,
     [](std::uint64_t input, std::uint64_t) { return input / 2; }, true, false},
    // At the size limit but not past it: the memory, not the limit, stops it.
    {"InPlaceAtTheSizeLimit", kMaxInputSize, OutputFormat::Hex, 2 * kMaxInputSize,
     [](std::uint64_t, std::uint64_t) { return 64 * kMiB; }, true, false},
};

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

class MemoryCaseTest : public ::testing::TestWithParam<MemoryCase> {
  protected:
    ~MemoryCaseTest() override { OverrideAvailableMemoryForTesting(std::nullopt); }
};

TEST_P(MemoryCaseTest, ConvertsOnlyWhatTheMachineCanHold) {
    const MemoryCase& memory = GetParam();
    Scene scene;
    scene.input = scene.folder / "zeros.bin";
    scene.output = scene.folder / "out.txt";
    scene.options.format = memory.format;
    MakeSparseFile(scene.input, memory.inputSize);
    WriteFile(scene.output, kPreviousOutput);
    if (memory.ontoItselfInPlace) {
        std::filesystem::remove(scene.output);
        std::filesystem::create_hard_link(scene.input, scene.output);
        scene.output = scene.input;
    }
    OverrideAvailableMemoryForTesting(memory.available(memory.inputSize, memory.textSize));
    const NoTemporaryFolder noTemporaryFolder(scene.folder / "no such folder");

    if (memory.converts) {
        ConvertInProcess(scene);
        EXPECT_GE(std::filesystem::file_size(scene.output), memory.textSize);
    } else {
        try {
            ConvertInProcess(scene);
            FAIL() << "the conversion succeeded";
        } catch (const ConversionError& error) {
            EXPECT_STREQ(error.what(), "Out of memory");
        }
        if (memory.ontoItselfInPlace)
            EXPECT_EQ(std::filesystem::file_size(scene.output), memory.inputSize);
        else
            EXPECT_EQ(ReadFile(scene.output), kPreviousOutput);
    }
}

INSTANTIATE_TEST_SUITE_P(BadInput, MemoryCaseTest, ::testing::ValuesIn(kMemoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// `cpp` and `rust` state the number of bytes before them: a pipe's bytes are had whole before
// the text starts, in a file of the converter's own rather than in its memory. The bytes are
// made by the shell, so that the memory measured is the converters' and not this test's.
TEST(PipedInput, AFormThatStatesItsCountFirstDoesNotHoldThePipesBytesInMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's own memory hides the converter's";
#endif
    for (const std::string format : {"rust", "cpp"}) {
        TempDir folder;
        const ProcessResult result = RunScript(kConverterPath,
                                               "head -c 33554432 /dev/urandom > data && "
                                               "cat data | $T -f " +
                                                   format +
                                                   " -N data -o piped - && "
                                                   "$T -f " +
                                                   format + " -o whole data",
                                               folder.path());
        ASSERT_EQ(result.exitCode, 0) << format << ": " << result.standardError;
        EXPECT_LT(result.maxResidentKiB, 24 << 10) << format;
        EXPECT_TRUE(ReadFile(folder / "piped") == ReadFile(folder / "whole")) << format;
    }
}

// A file with a second name converted onto itself keeps its bytes in a temporary file
// while it is emptied and written, not in memory: the text is the one a copy gives.
TEST(OntoItself, AFileWithASecondNameIsNotHeldInMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's own memory hides the converter's";
#endif
    for (const std::string format : {"hex", "dec"}) {
        TempDir folder;
        const ProcessResult result = RunScript(
            kConverterPath,
            "head -c 67108864 /dev/urandom > data && cp data copy && ln data other && $T -f " +
                format + " -o data data && $T -f " + format +
                " -o expected copy && cmp data expected && cmp data other",
            folder.path());
        ASSERT_EQ(result.exitCode, 0) << format << ": " << result.standardError;
        EXPECT_LT(result.maxResidentKiB, 24 << 10) << format;
    }
}

}  // namespace
}  // namespace tarnwell::test
