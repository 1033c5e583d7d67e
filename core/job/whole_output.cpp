#include "core/job/whole_output.h"

#include "core/job/held_input.h"
#include "core/job/text_stream.h"

namespace tarnwell {

WholeOutput::WholeOutput(const std::filesystem::path& path, InputFile& input, const TextPlan& plan,
                         ConversionObserver* observer, ExistingOutput existing)
    : input_(input), observer_(observer), keep_(existing == ExistingOutput::Keep) {
    try {
        if (!OpenNew(path, plan)) {
            if (keep_)
                CreateInPlace(path, plan);
            else
                OpenExisting(path, plan);
        }
    } catch (...) {
        // No destructor runs for an object that was never made.
        if (existing_) existing_->DiscardIfCreated();
        throw;
    }
    sink_ = staged_ ? static_cast<TextSink*>(&*staged_) : &*existing_;
}

WholeOutput::~WholeOutput() {
    if (!committed_ && existing_) existing_->DiscardIfCreated();
}

bool WholeOutput::OpenNew(const std::filesystem::path& path, const TextPlan& plan) {
    if (!PathIsFree(path)) {
        if (keep_) throw OutputExists{};
        return false;
    }
    // Where the folder takes no unnamed file, the path's own open says what is wrong with it.
    if (!(staged_ = PendingOutput::Begin(path))) return false;
    if (plan.leastSize) staged_->CheckRoomFor(*plan.leastSize);
    way_ = Way::New;
    return true;
}

void WholeOutput::CreateInPlace(const std::filesystem::path& path, const TextPlan& plan) {
    existing_ = OutputFile::CreateNew(path);
    if (!existing_) throw OutputExists{};
    OpenInPlace(plan);
}

void WholeOutput::OpenExisting(const std::filesystem::path& path, const TextPlan& plan) {
    existing_.emplace(path, &input_);
    staged_ = PendingOutput::BeginReplacing(*existing_);
    const std::optional<std::uint64_t> least = plan.leastSize;
    if (staged_ && least && !staged_->HasRoomFor(*least)) {
        // A text that fits only where the old file stands is written there, but only where
        // the longest it can be fits: the old file is gone once it is emptied.
        if (!existing_->HasRoomFor(plan.largestSize.value_or(*least)))
            staged_->CheckRoomFor(*least);
        staged_.reset();
    }
    if (!staged_) return OpenInPlace(plan);
    if (least) staged_->CheckRoomFor(*least);
    way_ = Way::Replace;
}

void WholeOutput::OpenInPlace(const TextPlan& plan) {
    // Nothing is touched yet: a stop asked for meanwhile still keeps the old content.
    StopIfAsked(observer_);
    way_ = Way::InPlace;
    // Its size known only at the end, the output is copied in then, and may stop until then:
    // the input, even where it is the output, has been read whole by that time.
    if (plan.mayFailPartWay && (staged_ = PendingOutput::BeginScratch(*existing_))) return;
    std::uint64_t textSize = plan.largestSize.value_or(plan.leastSize.value_or(0));
    if (existing_->isInput()) textSize = HoldInput(plan);
    PassPointOfNoReturn();
    existing_->EmptyFor(textSize);
    progressOnly_.emplace(observer_);
    observer_ = &*progressOnly_;
}

std::uint64_t WholeOutput::HoldInput(const TextPlan& plan) {
    // The file's own bytes go as it is emptied. Copied aside they cost no memory, and the
    // room checked is that of the longest text they can make.
    const std::optional<std::uint64_t> size = input_.knownSize();
    if (size) {
        std::optional<ScratchFile> scratch = ScratchFile::Create();
        if (scratch && scratch->HasRoomFor(*size)) {
            SpoolInput(input_, *scratch, plan.inputLimit);
            spooled_ = std::move(scratch);
            return plan.largestSize.value_or(0);
        }
    }
    heldBytes_ = ReadWholeInput(input_, plan.inputLimit);
    held_.emplace(std::span<const char>(heldBytes_.data(), heldBytes_.size()));
    return plan.sizeOf ? plan.sizeOf(heldBytes_.bytes()) : 0;
}

void WholeOutput::PassPointOfNoReturn() {
    // The observer hears of it before its last say, so that one stopped from another thread
    // either stops the job here or learns that its stop came too late.
    if (observer_) observer_->ReplacingInPlace();
    StopIfAsked(observer_);
}

void WholeOutput::Commit() {
    CommitByItsWay();
    committed_ = true;
}

void WholeOutput::CommitByItsWay() {
    switch (way_) {
        case Way::New:
            // Where the name was taken meanwhile, the file there is locked as any existing
            // output is: the input's own lock must not stand in the way.
            input_.Close();
            if (keep_) {
                if (!staged_->PublishNew()) throw OutputExists{};
                return;
            }
            staged_->Publish();
            return;
        case Way::Replace:
            // The lock of the old file, which is the input's own where the input is the
            // output, is held through the rename.
            staged_->Replace(*existing_);
            return;
        case Way::InPlace:
            if (staged_) {
                PassPointOfNoReturn();
                staged_->CopyInto(*existing_);
            } else {
                existing_->Close();
            }
            return;
    }
}

}  // namespace tarnwell
