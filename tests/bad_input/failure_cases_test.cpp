// Every way a conversion can fail, through ConvertFile and through tarnwell-convert: the
// message names the file and the reason, the command line exits 1, nothing crashes, and a
// failure on the input side creates no output and leaves an existing one as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/text/input_limit.h"
#include "core/text/conversion_error.h"
#include "support/other_processes.h"
#include "support/temp_dir.h"
#include "tests/bad_input/converter.h"
#include "tests/bad_input/scene.h"

namespace tarnwell::test {
namespace {

namespace fs = std::filesystem;

constexpr char kPreviousOutput[] = "the output of an earlier conversion\n";
// Begins with a zero byte, so a string made from it needs the length 3 given; without it the
// string would end at once and be empty.
constexpr char kInputBytes[] = "\x00\x0A\xFF";
constexpr char kInUse[] = "The file is in use by another process";
// A failure that is found before reading must not cost the memory the input would.
constexpr long kMostKiBBeforeReading = 64 * 1024;

// Chooses the checks after a failure: for Input the output must be absent or unchanged, for Output
// the case's own checkFiles decides.
enum class Side { Input, Output };
constexpr bool kFailsBeforeReading = true;
constexpr bool kMayRead = false;

// One row of the table below. The functions are plain pointers, so their lambdas capture nothing
// and take every path from the scene, whose folder is known only when the test runs. The messages
// are therefore built after setUp.
struct FailureCase {
    const char* name;
    Side side;
    void (*setUp)(Scene&);
    // The bare message as ConversionError carries it; the command line adds its own name in front
    // and a full stop behind.
    std::string (*message)(const Scene&);
    bool failsBeforeReading = false;
    // Output side only: what must hold of the files afterwards.
    void (*checkFiles)(const Scene&) = nullptr;
    // The input limit is the window's: the command line takes inputs of any size.
    bool pastTheWindowsLimit = false;
    // Where the command line says it otherwise: it quotes a name that is no text as
    // coreutils does, so that its bytes show.
    std::string (*commandLineMessage)(const Scene&) = nullptr;
};

std::string CannotOpen(const fs::path& path, const std::string& reason) {
    return "Cannot open file \"" + path.string() + "\". " + reason;
}

std::string CannotCreate(const fs::path& path, const std::string& reason) {
    return "Cannot create file \"" + path.string() + "\". " + reason;
}

// Leaves s.output alone, so a case that needs another output sets it as well.
void WithOrdinaryInput(Scene& s) {
    s.input = s.folder / "input.bin";
    WriteFile(s.input, std::string(kInputBytes, 3));
}

// Shared by both lock cases: a refused writer must not have truncated the output before it asked
// for the lock.
void OutputStillHoldsPreviousText(const Scene& s) {
    EXPECT_EQ(ReadFile(s.output), kPreviousOutput) << "the output was cut or written";
    EXPECT_EQ(ReadFile(s.input), std::string(kInputBytes, 3));
}

// Fields left out at the end of a row take the defaults above. A row for the output side must give
// checkFiles, since the tests call it without looking for null.
const FailureCase kFailureCases[] = {
    {"InputMissing", Side::Input, [](Scene& s) { s.input = s.folder / "missing.bin"; },
     [](const Scene& s) {
         return CannotOpen(s.folder / "missing.bin", "No such file or directory");
     }},
    {"InputPathEmpty", Side::Input, [](Scene& s) { s.input = ""; },
     [](const Scene&) { return CannotOpen("", "No such file or directory"); }},
    {"InputIsADirectory", Side::Input,
     [](Scene& s) {
         s.input = s.folder / "a folder";
         fs::create_directory(s.input);
     },
     [](const Scene& s) { return CannotOpen(s.folder / "a folder", "Is a directory"); }},
    {"InputThroughMissingFolder", Side::Input,
     [](Scene& s) { s.input = s.folder / "no such folder" / "input.bin"; },
     [](const Scene& s) {
         return CannotOpen(s.folder / "no such folder" / "input.bin", "No such file or directory");
     }},
    {"InputThroughAFile", Side::Input,
     [](Scene& s) {
         // A plain file stands where the path needs a folder, so the reason is "Not a directory"
         // and not a missing file.
         WriteFile(s.folder / "plain.bin", "x");
         s.input = s.folder / "plain.bin" / "input.bin";
     },
     [](const Scene& s) {
         return CannotOpen(s.folder / "plain.bin" / "input.bin", "Not a directory");
     }},
    {"InputRelativeAndMissing", Side::Input,
     [](Scene& s) {
         fs::create_directory(s.folder / "sub");
         // Both paths are relative to this folder. The message is still expected to name the input
         // in full and without the detour: "sub/../missing file.bin" becomes "missing file.bin"
         // directly under the folder.
         s.workingDirectory = s.folder.path();
         s.input = "sub/../missing file.bin";
         s.output = "out.txt";
     },
     [](const Scene& s) {
         return CannotOpen(s.folder / "missing file.bin", "No such file or directory");
     }},
    {"InputPathWithDotsAndMissing", Side::Input,
     [](Scene& s) {
         fs::create_directory(s.folder / "sub");
         // The expected message has the dots resolved: sub/.././missing.bin is named as
         // missing.bin in the scene's folder.
         s.input = s.folder / "sub" / ".." / "." / "missing.bin";
     },
     [](const Scene& s) {
         return CannotOpen(s.folder / "missing.bin", "No such file or directory");
     }},
    {"InputNameNotUtf8AndMissing", Side::Input,
     [](Scene& s) { s.input = s.folder / "caf\xE9 \xFF.bin"; },
     [](const Scene& s) {
         // The bytes E9 and FF are not valid UTF-8 here, and each is replaced by U+FFFD, which is
         // EF BF BD in UTF-8.
         return CannotOpen(s.folder / "caf\xEF\xBF\xBD \xEF\xBF\xBD.bin",
                           "No such file or directory");
     },
     false, nullptr, false,
     [](const Scene& s) {
         // The quoted text closes before each odd byte, gives it in octal inside $'...', and opens
         // again: E9 is 351 and FF is 377.
         return "Cannot open file '" + s.folder.path().string() +
                "/caf'$'\\351'' '$'\\377''.bin'. No such file or directory";
     }},
    {"InputLockedByAnotherWriter", Side::Input,
     [](Scene& s) {
         WithOrdinaryInput(s);
         // The scene owns the lock holder, so the lock lasts through the conversion and the checks
         // after it.
         s.others.push_back(std::make_unique<LockHeldElsewhere>(s.input, /*exclusive=*/true));
     },
     [](const Scene& s) { return CannotOpen(s.input, kInUse); }},
    {"InputLargerThanTheLimit", Side::Input,
     [](Scene& s) {
         s.input = s.folder / "sparse.bin";
         // One byte over the limit. The file is sparse, so it has that size without filling the
         // disk.
         MakeSparseFile(s.input, kMaxInputSize + 1);
     },
     [](const Scene&) { return std::string("Out of memory while expanding memory stream"); },
     kFailsBeforeReading, nullptr, true},
    // The limit is the job's: one without it reads the input, here onto a full device.
    {"InputLargerThanTheLimitOfAnotherJob", Side::Output,
     [](Scene& s) {
         s.input = s.folder / "sparse.bin";
         MakeSparseFile(s.input, kMaxInputSize + 1);
         // The same size as in the case before, but with the limit lifted the conversion gets as
         // far as writing.
         s.inputLimit = kNoInputLimit;
         // This device opens normally and fails each write for lack of space, so the error comes
         // from the stream and names no file. It exists beforehand, which is why the case counts
         // as one of the output side.
         s.output = "/dev/full";
     },
     [](const Scene&) { return std::string("Stream write error. No space left on device"); },
     kMayRead, [](const Scene& s) { EXPECT_EQ(fs::file_size(s.input), kMaxInputSize + 1); }},
    {"InputIsDevZero", Side::Input, [](Scene& s) { s.input = "/dev/zero"; },
     [](const Scene&) { return std::string("Out of memory while expanding memory stream"); },
     kMayRead, nullptr, true},
    // 64 MiB with a prefix of 64 KiB would make 4 TiB of text.
    {"TextTooLargeForTheDisk", Side::Input,
     [](Scene& s) {
         s.input = s.folder / "sparse.bin";
         MakeSparseFile(s.input, std::uint64_t{64} << 20);
         s.options.addPrefix = true;
         // The prefix goes before every input byte: 2^26 bytes times 2^16 characters is 2^42, or 4
         // TiB, before the bytes' own text is added.
         s.options.prefix = std::string(64 << 10, 'x');
     },
     [](const Scene& s) {
         // The message speaks of the output, yet the case is on the input side: no output may be
         // created, and an existing one must stay as it was.
         return CannotCreate(FromWorkingDirectory(s, s.output), "No space left on device");
     }},
    {"OutputFolderMissing", Side::Output,
     [](Scene& s) {
         WithOrdinaryInput(s);
         s.output = s.folder / "no such folder" / "out.txt";
     },
     [](const Scene& s) {
         return CannotCreate(s.folder / "no such folder" / "out.txt", "No such file or directory");
     },
     kMayRead, [](const Scene& s) { EXPECT_FALSE(fs::exists(s.folder / "no such folder")); }},
    {"OutputPathEmpty", Side::Output,
     [](Scene& s) {
         WithOrdinaryInput(s);
         // Only input.bin is then in the folder, the single entry that the check counts.
         s.output = "";
     },
     [](const Scene&) { return CannotCreate("", "No such file or directory"); }, kMayRead,
     [](const Scene& s) { EXPECT_EQ(EntriesIn(s.folder.path()), 1u) << "a file was left"; }},
    {"OutputIsADirectory", Side::Output,
     [](Scene& s) {
         WithOrdinaryInput(s);
         s.output = s.folder / "out folder";
         // Left empty, so the check can tell that nothing was put inside the folder either.
         fs::create_directory(s.output);
     },
     [](const Scene& s) { return CannotCreate(s.folder / "out folder", "Is a directory"); },
     kMayRead,
     [](const Scene& s) {
         EXPECT_TRUE(fs::is_directory(s.output));
         EXPECT_TRUE(fs::is_empty(s.output));
     }},
    {"OutputOnFullDevice", Side::Output,
     [](Scene& s) {
         WithOrdinaryInput(s);
         s.output = "/dev/full";
     },
     [](const Scene&) { return std::string("Stream write error. No space left on device"); },
     kMayRead, [](const Scene& s) { EXPECT_EQ(ReadFile(s.input), std::string(kInputBytes, 3)); }},
    {"OutputLockedByAnotherWriter", Side::Output,
     [](Scene& s) {
         WithOrdinaryInput(s);
         // Written before the lock is taken, so there is a text that a careless open would cut.
         WriteFile(s.output, kPreviousOutput);
         s.others.push_back(std::make_unique<LockHeldElsewhere>(s.output, /*exclusive=*/true));
     },
     [](const Scene& s) { return CannotCreate(s.output, kInUse); }, kMayRead,
     OutputStillHoldsPreviousText},
    {"OutputBeingReadByAnotherConverter", Side::Output,
     [](Scene& s) {
         WithOrdinaryInput(s);
         WriteFile(s.output, kPreviousOutput);
         // A shared lock, such as a reader holds, is enough to keep a writer out.
         s.others.push_back(std::make_unique<LockHeldElsewhere>(s.output, /*exclusive=*/false));
     },
     [](const Scene& s) { return CannotCreate(s.output, kInUse); }, kMayRead,
     OutputStillHoldsPreviousText},
};

// Lays out a case's files; the output goes to out.txt unless the case says otherwise.
void SetUpScene(const FailureCase& failure, Scene& scene) {
    // Set before setUp runs, because some cases replace this path and others write or lock the
    // file it names.
    scene.output = scene.folder / "out.txt";
    failure.setUp(scene);
}

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class FailureCaseTest : public ::testing::TestWithParam<FailureCase> {};

// Runs the conversion inside the test process, with no output prepared for the input-side cases,
// so one found afterwards was made by the failed conversion.
TEST_P(FailureCaseTest, ConvertFileRaisesTheMessageAndCreatesNoOutput) {
    const FailureCase& failure = GetParam();
    Scene scene;
    SetUpScene(failure, scene);

    try {
        ConvertInProcess(scene);
        // FAIL returns from the test at once, so the file checks below run only after a
        // ConversionError.
        FAIL() << "the conversion succeeded";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.what(), failure.message(scene));
    }
    if (failure.side == Side::Input) {
        // A relative output such as "out.txt" has to be looked up in the scene's working
        // directory, not in the test's own.
        EXPECT_FALSE(fs::exists(FromWorkingDirectory(scene, scene.output)));
    } else {
        failure.checkFiles(scene);
    }
}

// Runs the same cases through the real program, now with an earlier output in place for those of
// the input side.
TEST_P(FailureCaseTest, CommandLineExitsWithOneAndKeepsTheExistingOutput) {
    const FailureCase& failure = GetParam();
    if (failure.pastTheWindowsLimit) GTEST_SKIP() << "the command line takes inputs of any size";
    Scene scene;
    SetUpScene(failure, scene);
    // Output-side cases prepare their own output, and some name a path that cannot hold this text,
    // such as a directory or a full device.
    if (failure.side == Side::Input)
        WriteFile(FromWorkingDirectory(scene, scene.output), kPreviousOutput);

    const ProcessResult result = RunConverter(ConverterArguments(scene), ConverterOptions(scene));

    // Checked first and fatally, since an exit code means nothing when a signal ended the
    // converter.
    ASSERT_TRUE(result.exited) << "ended by signal " << result.signal;
    EXPECT_EQ(result.exitCode, 1);
    const auto message = failure.commandLineMessage ? failure.commandLineMessage : failure.message;
    // The whole of standard error is compared, so an extra line fails too. For the empty input
    // path it is: tarnwell-convert: Cannot open file "". No such file or directory.
    EXPECT_EQ(result.standardError, "tarnwell-convert: " + message(scene) + ".\n");
    EXPECT_EQ(result.standardOutput, "");
    if (failure.failsBeforeReading) {
        EXPECT_LT(result.maxResidentKiB, kMostKiBBeforeReading);
    }
    if (failure.side == Side::Input) {
        EXPECT_EQ(ReadFile(FromWorkingDirectory(scene, scene.output)), kPreviousOutput);
    } else {
        failure.checkFiles(scene);
    }
}

// The case's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BadInput, FailureCaseTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The input-side cases once more, onto an output that exists; all but the one that reads
// gigabytes before it fails, which the run onto a new output covers.
std::vector<FailureCase> InputCasesReadingLittle() {
    std::vector<FailureCase> cases;
    for (const FailureCase& failure : kFailureCases) {
        // InputLargerThanTheLimit stays in, as it fails before reading; InputIsDevZero is dropped,
        // as it is past the limit and has to be read to find that out.
        if (failure.side == Side::Input &&
            (failure.failsBeforeReading || !failure.pastTheWindowsLimit))
            cases.push_back(failure);
    }
    return cases;
}

// A fixture of its own, so that it can be given the shorter list of cases.
class InputFailureCaseTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(InputFailureCaseTest, ConvertFileKeepsTheExistingOutput) {
    const FailureCase& failure = GetParam();
    Scene scene;
    SetUpScene(failure, scene);
    // Comes after SetUpScene, because a case may change both the output path and the working
    // directory it is resolved in.
    WriteFile(FromWorkingDirectory(scene, scene.output), kPreviousOutput);

    try {
        ConvertInProcess(scene);
        FAIL() << "the conversion succeeded";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.what(), failure.message(scene));
    }
    // Compares the content and not just the file's presence, so an output that was truncated or
    // partly rewritten is caught.
    EXPECT_EQ(ReadFile(FromWorkingDirectory(scene, scene.output)), kPreviousOutput);
}

// ValuesIn copies the cases, so the temporary vector need not outlive this statement.
INSTANTIATE_TEST_SUITE_P(BadInput, InputFailureCaseTest,
                         ::testing::ValuesIn(InputCasesReadingLittle()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnwell::test
