#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "core/job/conversion_observer.h"
#include "core/platform/byte_source.h"
#include "core/platform/input_file.h"
#include "core/platform/output_file.h"
#include "core/platform/page_buffer.h"
#include "core/platform/pending_output.h"
#include "core/platform/scratch_file.h"
#include "core/platform/text_sink.h"
#include "core/text/input_limit.h"

namespace tarnwell {

// What a job tells the whole output of the text it is about to write, for the room checks.
struct TextPlan {
    // The shortest the text can be, where the input's size tells it: a text that cannot fit
    // even so is refused at once.
    std::optional<std::uint64_t> leastSize;
    // The longest it can be, known with `leastSize`: the room an output written in place is
    // checked for before it is emptied.
    std::optional<std::uint64_t> largestSize;
    // The exact size of the text of bytes held whole; without it a file written onto itself
    // in place is emptied for a text of no size.
    std::function<std::uint64_t(std::span<const std::uint8_t>)> sizeOf;
    // The most input the job takes, also where the input is read whole.
    std::uint64_t inputLimit = kNoInputLimit;
    // The job may find its input wrong part-way (a text decoded into bytes): an output in
    // place keeps its old content until the whole output is made, aside.
    bool mayFailPartWay = false;
};

// One output file, written whole in the manner of a careful save: opened for a path, it makes
// every choice of how the text gets there, takes the text, and puts it at the path on Commit.
// Until then a failure, a stop or an interruption leaves what was there.
// - Nothing at the path: the text goes to an unnamed file in its folder, linked there whole.
// - A file at the path: it is locked, and the text goes to an unnamed file beside it that takes
//   its mode, owner and group and is renamed over it, still under the lock.
// - In place, where replacing would change what the user has (other hard links, not a regular
//   file, a folder that takes no new file, an owner that cannot be kept) or the text fits only
//   in the old file's place: the file is emptied once it has room for the longest text the
//   input can have, and then written; a failure part-way leaves the part written. The input
//   itself is copied whole first: to a file of our own in the temporary folder where it has
//   room, else into memory after a check of the memory the system has. A job that may
//   fail part-way writes a regular file's new content aside first, and copies it in only
//   once whole, its room checked: until then the file keeps its old content.
// - Kept (ExistingOutput::Keep): only a new output is made, and never over anything that came
//   to its name meanwhile; OutputExists is raised where something holds the name.
// A file this object made at the path, where nothing stood, goes again on a failure or a stop
// before the text is in place, whichever way it was written.
// Failures are raised as SystemFailure, and those of reading an input whole as ReadWholeInput
// raises them.
class WholeOutput final : public TextSink {
  public:
    // Opens the output at `path` for the text of `input` and makes the choice. Raises
    // JobStopped where `observer` asks for the stop before an output in place is emptied.
    WholeOutput(const std::filesystem::path& path, InputFile& input, const TextPlan& plan,
                ConversionObserver* observer, ExistingOutput existing = ExistingOutput::Replace);
    // Without a Commit, an output it made at the path goes with it: nothing is left where
    // nothing was.
    ~WholeOutput() override;
    // Points into itself.
    WholeOutput(const WholeOutput&) = delete;
    WholeOutput& operator=(const WholeOutput&) = delete;

    // Where the job reads its bytes: the input, or its bytes held whole (aside or in memory).
    ByteSource& input() {
        if (spooled_) return *spooled_;
        return held_ ? static_cast<ByteSource&>(*held_) : input_;
    }
    // Whom the job tells of its progress: the caller's observer, or, once an output in place
    // has been emptied and its old bytes are gone, one that never stops, so that the text is
    // finished rather than left cut off.
    ConversionObserver* observer() const { return observer_; }

    void Write(std::string_view text) override { sink_->Write(text); }

    // Puts the whole text at the path.
    void Commit();

  private:
    enum class Way { New, Replace, InPlace };

    // Passes progress on, but never a stop.
    class ProgressOnly final : public ConversionObserver {
      public:
        explicit ProgressOnly(ConversionObserver* observer) : observer_(observer) {}
        void Progressed(std::uint64_t inputBytesDone,
                        std::optional<std::uint64_t> inputSize) override {
            if (observer_) observer_->Progressed(inputBytesDone, inputSize);
        }
        bool StopRequested() const override { return false; }

      private:
        ConversionObserver* observer_;
    };

    bool OpenNew(const std::filesystem::path& path, const TextPlan& plan);
    void CreateInPlace(const std::filesystem::path& path, const TextPlan& plan);
    void OpenExisting(const std::filesystem::path& path, const TextPlan& plan);
    void OpenInPlace(const TextPlan& plan);
    // The input's own bytes, before the file is emptied: the size of their text.
    std::uint64_t HoldInput(const TextPlan& plan);
    // Just before the old content of an output in place goes: the last chance to stop.
    void PassPointOfNoReturn();
    void CommitByItsWay();

    InputFile& input_;
    ConversionObserver* observer_;
    bool keep_;  // an existing output is left alone
    bool committed_ = false;
    Way way_ = Way::New;
    std::optional<OutputFile> existing_;
    std::optional<PendingOutput> staged_;
    TextSink* sink_ = nullptr;
    // A file written onto itself in place: its bytes in a file of our own, or in memory.
    std::optional<ScratchFile> spooled_;
    PageBuffer heldBytes_;
    std::optional<HeldBytes> held_;
    std::optional<ProgressOnly> progressOnly_;
};

}  // namespace tarnwell
