#include "core/job/conversion_observer.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/job/file_conversion.h"
#include "core/job/reverse_conversion.h"
#include "core/platform/code_page.h"
#include "core/text/conversion_error.h"
#include "support/random_bytes.h"
#include "support/temp_dir.h"

namespace tarnwell {
namespace {

using test::EntriesIn;
using test::RandomBytes;
using test::ReadFile;
using test::WriteFile;

// Notes every report, and asks for the stop once `stopAfter` reports have come.
class RecordingObserver : public ConversionObserver {
  public:
    explicit RecordingObserver(std::size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}
    void Progressed(std::uint64_t done, std::optional<std::uint64_t> size) override {
        reports.push_back(done);
        sizes.push_back(size);
    }
    bool StopRequested() const override { return reports.size() >= stopAfter_; }

    std::vector<std::uint64_t> reports;
    std::vector<std::optional<std::uint64_t>> sizes;

  private:
    std::size_t stopAfter_;
};

class ConversionObserverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetAnsiCodePage("UTF-8");
        WriteFile(dir / "in.bin", test::AsString(RandomBytes(kInputSize, 7)));
    }
    static constexpr std::size_t kInputSize = 3 << 20;
    test::TempDir dir;
};

TEST_F(ConversionObserverTest, IsToldOfEachChunkUpToTheWholeInput) {
    RecordingObserver observer;
    EXPECT_EQ(ConvertFile(dir / "in.bin", dir / "out.txt", {}, &observer),
              ConversionOutcome::Completed);
    ASSERT_GE(observer.reports.size(), 2u);
    for (std::size_t i = 1; i < observer.reports.size(); ++i)
        EXPECT_GT(observer.reports[i], observer.reports[i - 1]);
    EXPECT_EQ(observer.reports.back(), kInputSize);
    EXPECT_EQ(observer.sizes.back(), std::optional<std::uint64_t>(kInputSize));
    EXPECT_EQ(std::filesystem::file_size(dir / "out.txt"), 2 * kInputSize);
}

TEST_F(ConversionObserverTest, AStopPublishesNothing) {
    RecordingObserver observer(1);
    EXPECT_EQ(ConvertFile(dir / "in.bin", dir / "out.txt", {}, &observer),
              ConversionOutcome::Stopped);
    EXPECT_EQ(observer.reports.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(ConversionObserverTest, SharedProgressIsStoppedFromAnotherThread) {
    SharedProgress progress;
    std::atomic<bool> started = false;
    std::thread stopper([&] {
        while (progress.bytesDone() == 0) std::this_thread::yield();
        started = true;
        progress.RequestStop();
    });
    // An endless input: only the stop ends the job.
    const ConversionOutcome outcome =
        ConvertFile("/dev/zero", dir / "out.txt", {OutputFormat::Dec, false, ""}, &progress);
    stopper.join();
    EXPECT_TRUE(started);
    EXPECT_EQ(outcome, ConversionOutcome::Stopped);
    EXPECT_GT(progress.bytesDone(), 0u);
    EXPECT_EQ(progress.inputSize(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

// Passes the reports on to `progress`, and after the first waits for another thread's stop,
// so that the stop lands while the job runs however fast the machine is.
class WaitingForTheStop : public ConversionObserver {
  public:
    explicit WaitingForTheStop(SharedProgress& progress) : progress_(progress) {}
    void Progressed(std::uint64_t done, std::optional<std::uint64_t> size) override {
        progress_.Progressed(done, size);
        while (!progress_.StopRequested()) std::this_thread::yield();
    }
    bool StopRequested() const override { return progress_.StopRequested(); }

  private:
    SharedProgress& progress_;
};

// Stops the job from a second thread once it has reported progress, as the window's Stop
// button does while a worker converts.
class StopFromAnotherThread {
  public:
    explicit StopFromAnotherThread(SharedProgress& progress)
        : stopper_([&progress] {
              while (progress.bytesDone() == 0) std::this_thread::yield();
              progress.RequestStop();
          }) {}
    ~StopFromAnotherThread() { stopper_.join(); }

  private:
    std::thread stopper_;
};

// Whichever way the output is written, a stop publishes nothing: an existing output keeps
// its old bytes, a file converted onto itself keeps its own, and nothing is left beside.
TEST_F(ConversionObserverTest, AStopFromAnotherThreadKeepsWhatWasThereOnEveryPath) {
    const std::string bytes = ReadFile(dir / "in.bin");
    WriteFile(dir / "hex.txt", std::string(8 << 20, '0'));
    struct Case {
        const char* name;
        std::function<ConversionOutcome(ConversionObserver*)> run;
        std::filesystem::path kept;
        std::string keptContent;
    };
    const std::vector<Case> cases = {
        {"an existing output from an endless input",
         [&](ConversionObserver* o) { return ConvertFile("/dev/zero", dir / "out.txt", {}, o); },
         dir / "out.txt", "old"},
        {"an existing output from a file",
         [&](ConversionObserver* o) { return ConvertFile(dir / "in.bin", dir / "out.txt", {}, o); },
         dir / "out.txt", "old"},
        {"a file onto itself",
         [&](ConversionObserver* o) { return ConvertFile(dir / "in.bin", dir / "in.bin", {}, o); },
         dir / "in.bin", bytes},
        {"bytes onto an existing output",
         [&](ConversionObserver* o) {
             InputFile input(dir / "hex.txt");
             return ReverseConvertInput(input, dir / "out.txt", {}, o);
         },
         dir / "out.txt", "old"},
    };
    for (const Case& c : cases) {
        WriteFile(dir / "out.txt", "old");
        SharedProgress progress;
        WaitingForTheStop observer(progress);
        ConversionOutcome outcome;
        {
            StopFromAnotherThread stopper(progress);
            outcome = c.run(&observer);
        }
        EXPECT_EQ(outcome, ConversionOutcome::Stopped) << c.name;
        EXPECT_TRUE(ReadFile(c.kept) == c.keptContent) << c.name;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3) << c.name;
    }
}

// Where the output is written in place, a stop asked for before anything is written keeps
// the old content too.
TEST_F(ConversionObserverTest, AStopBeforeWritingInPlaceKeepsTheOldContent) {
    WriteFile(dir / "out.txt", "old");
    std::filesystem::create_hard_link(dir / "out.txt", dir / "second-name.txt");
    SharedProgress progress;
    progress.RequestStop();
    EXPECT_EQ(ConvertFile(dir / "in.bin", dir / "out.txt", {}, &progress),
              ConversionOutcome::Stopped);
    EXPECT_EQ(ReadFile(dir / "second-name.txt"), "old");
}

// Once a file written in place has been emptied, its old content is gone: a stop asked for
// then would leave a part of the text, so the job finishes it instead, still telling of its
// progress, and says so. Bytes are made aside before they go in place, so a stop there still
// keeps the old content.
TEST_F(ConversionObserverTest, AStopAfterEmptyingInPlaceFinishesTheText) {
    WriteFile(dir / "out.txt", "old");
    std::filesystem::create_hard_link(dir / "out.txt", dir / "second-name.txt");
    RecordingObserver observer(1);
    EXPECT_EQ(ConvertFile(dir / "in.bin", dir / "out.txt", {}, &observer),
              ConversionOutcome::Completed);
    EXPECT_GE(observer.reports.size(), 2u);
    EXPECT_EQ(std::filesystem::file_size(dir / "second-name.txt"), 2 * kInputSize);
    const std::string text = ReadFile(dir / "out.txt");

    RecordingObserver back(1);
    InputFile input(dir / "out.txt");
    EXPECT_EQ(ReverseConvertInput(input, dir / "second-name.txt", {}, &back),
              ConversionOutcome::Stopped);
    EXPECT_TRUE(ReadFile(dir / "out.txt") == text) << "the text was touched";
    EXPECT_EQ(EntriesIn(dir.path()), 3u);
}

// A stop from another thread that meets the moment an output in place starts to lose its old
// content either stops the job with that content kept, or is told that it came too late and
// the whole text follows: never both, never a part. Bytes (-r) reach that moment only once
// they are whole.
TEST_F(ConversionObserverTest, AStopAtThePointOfNoReturnEitherKeepsTheOldContentOrIsRefused) {
    // Passes everything to a SharedProgress, and asks it for the stop at the point itself.
    class StopAtThePoint : public ConversionObserver {
      public:
        StopAtThePoint(SharedProgress& progress, bool stopFirst)
            : progress_(progress), stopFirst_(stopFirst) {}
        void Progressed(std::uint64_t done, std::optional<std::uint64_t> size) override {
            progress_.Progressed(done, size);
        }
        bool StopRequested() const override { return progress_.StopRequested(); }
        void ReplacingInPlace() override {
            if (stopFirst_) stopTookEffect = progress_.RequestStop();
            progress_.ReplacingInPlace();
            if (!stopFirst_) stopTookEffect = progress_.RequestStop();
        }
        std::optional<bool> stopTookEffect;

      private:
        SharedProgress& progress_;
        bool stopFirst_;
    };
    ASSERT_EQ(ConvertFile(dir / "in.bin", dir / "text.txt", {}), ConversionOutcome::Completed);
    struct Case {
        const char* name;
        std::function<ConversionOutcome(ConversionObserver*)> run;
        std::uintmax_t wholeSize;
    };
    const Case cases[] = {
        {"text",
         [&](ConversionObserver* o) { return ConvertFile(dir / "in.bin", dir / "out.txt", {}, o); },
         2 * kInputSize},
        {"bytes",
         [&](ConversionObserver* o) {
             InputFile input(dir / "text.txt");
             return ReverseConvertInput(input, dir / "out.txt", {}, o);
         },
         kInputSize},
    };
    for (const Case& c : cases) {
        for (bool stopFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (stopFirst ? ", stop first" : ", stop too late"));
            std::filesystem::remove(dir / "second-name.txt");
            WriteFile(dir / "out.txt", "old");
            std::filesystem::create_hard_link(dir / "out.txt", dir / "second-name.txt");
            SharedProgress progress;
            StopAtThePoint observer(progress, stopFirst);
            EXPECT_EQ(c.run(&observer),
                      stopFirst ? ConversionOutcome::Stopped : ConversionOutcome::Completed);
            EXPECT_EQ(observer.stopTookEffect, std::optional(stopFirst));
            EXPECT_EQ(progress.replacingInPlace(), !stopFirst);
            if (stopFirst)
                EXPECT_EQ(ReadFile(dir / "second-name.txt"), "old");
            else
                EXPECT_EQ(std::filesystem::file_size(dir / "second-name.txt"), c.wholeSize);
        }
    }
}

// Another program cuts the input short while it is read: the read error says so, and nothing
// is written.
TEST_F(ConversionObserverTest, AnInputThatShrinksWhileReadSaysSo) {
    class Shrinker : public ConversionObserver {
      public:
        explicit Shrinker(std::filesystem::path input) : input_(std::move(input)) {}
        void Progressed(std::uint64_t, std::optional<std::uint64_t>) override {
            std::filesystem::resize_file(input_, 1000);
        }
        bool StopRequested() const override { return false; }

      private:
        std::filesystem::path input_;
    } shrinker(dir / "in.bin");
    try {
        ConvertFile(dir / "in.bin", dir / "out.txt", {}, &shrinker);
        FAIL() << "the conversion succeeded";
    } catch (const ConversionError& error) {
        EXPECT_STREQ(error.what(), "Stream read error. The file became shorter while it was read");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

}  // namespace
}  // namespace tarnwell
