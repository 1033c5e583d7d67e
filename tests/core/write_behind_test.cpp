#include "core/job/write_behind.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#endif

#include "core/job/text_stream.h"
#include "core/text/conversion_error.h"
#include "support/encode_in_pieces.h"
#include "support/random_bytes.h"

namespace tarnwell {
namespace {

// Keeps what it is given, and can be told to fail at a given write.
class RecordingSink final : public TextSink {
  public:
    void Write(std::string_view text) override {
        if (++writes_ == failAt) throw ConversionError("Cannot write: disk full");
        text_.append(text);
        writers_.push_back(std::this_thread::get_id());
    }
    int failAt = 0;
    const std::string& text() const { return text_; }
    const std::vector<std::thread::id>& writers() const { return writers_; }

  private:
    int writes_ = 0;
    std::string text_;
    std::vector<std::thread::id> writers_;
};

// Two buffers taking turns, as the job's encoder uses them: each is written again only
// after the next Write has returned.
TEST(WriteBehind, WritesEveryTextInOrderOnAThreadOfItsOwn) {
    RecordingSink sink;
    std::string buffers[2];
    std::string expected;
    {
        WriteBehind behind(sink);
        for (int i = 0; i < 200; ++i) {
            std::string& buffer = buffers[i % 2];
            buffer = std::to_string(i) + ",";
            expected += buffer;
            behind.Write(buffer);
        }
        behind.Finish();
        EXPECT_EQ(sink.text(), expected);
    }
    ASSERT_EQ(sink.writers().size(), 200u);
    for (const std::thread::id& writer : sink.writers())
        EXPECT_NE(writer, std::this_thread::get_id());
}

// A write that fails is raised where the job next hands on a text or finishes, and
// nothing after it is written.
TEST(WriteBehind, RaisesAFailedWriteOnTheJobsThread) {
    for (const bool atFinish : {false, true}) {
        RecordingSink sink;
        sink.failAt = 3;
        const std::string texts[] = {"a", "b", "c", "d", "e"};
        WriteBehind behind(sink);
        try {
            for (int i = 0; i < (atFinish ? 3 : 5); ++i) behind.Write(texts[i]);
            behind.Finish();
            ADD_FAILURE() << "no failure raised";
        } catch (const ConversionError& error) {
            EXPECT_STREQ(error.what(), "Cannot write: disk full");
        }
        EXPECT_EQ(sink.text(), "ab");
    }
}

// A job that stops or fails frees its buffers once the WriteBehind is gone: by then the
// write under way must have ended.
TEST(WriteBehind, WaitsForTheWriteUnderWayWhenItGoes) {
    class SlowSink final : public TextSink {
      public:
        void Write(std::string_view) override {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            done = true;
        }
        std::atomic<bool> done = false;
    } sink;
    {
        WriteBehind behind(sink);
        behind.Write("text");
    }
    EXPECT_TRUE(sink.done);
}

#ifndef _WIN32
// Ctrl+C and the like must reach the job's thread, which holds them off while it puts an
// output in place: the writer never takes them.
TEST(WriteBehind, TheWriterHoldsOffTheSignalsThatEndAProgram) {
    class MaskSink final : public TextSink {
      public:
        void Write(std::string_view) override { pthread_sigmask(SIG_BLOCK, nullptr, &mask); }
        sigset_t mask{};
    } sink;
    {
        WriteBehind behind(sink);
        behind.Write("text");
        behind.Finish();
    }
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE})
        EXPECT_EQ(sigismember(&sink.mask, signal), 1) << signal;
    sigset_t own;
    pthread_sigmask(SIG_BLOCK, nullptr, &own);
    EXPECT_EQ(sigismember(&own, SIGINT), 0);
}
#endif

// An input past the size from which the text is written behind: the same text as the encoder
// makes in one piece.
TEST(WriteBehind, StreamedTextIsTheSameWrittenBehind) {
    const auto bytes = test::RandomBytes((3 << 20) + 12345, 41);
    for (const OutputFormat format :
         {OutputFormat::Hex, OutputFormat::Dec, OutputFormat::CByteArray, OutputFormat::Java}) {
        ConversionOptions options;
        options.format = format;
        options.name = "blob";
        TextEncoder whole(options, bytes.size());
        const std::string expected = test::EncodeInPieces(whole, bytes, {});
        std::string text;
        StringSink sink(text);
        StreamText(bytes, options, sink);
        EXPECT_EQ(text, expected) << static_cast<int>(format);
    }
}

}  // namespace
}  // namespace tarnwell
