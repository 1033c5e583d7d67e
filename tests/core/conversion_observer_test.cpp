#include "core/conversion_observer.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/file_conversion.h"
#include "core/platform/code_page.h"
#include "support/temp_dir.h"

namespace tarnwell {
namespace {

using test::RandomBytes;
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

}  // namespace
}  // namespace tarnwell
