#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/platform/descriptor.h"
#include "core/platform/output_file.h"
#include "core/platform/text_sink.h"

namespace tarnwell {

// Tells whether nothing at all, not even a dangling link, stands at the path yet.
bool PathIsFree(const std::filesystem::path& path);

// Makes every PendingOutput::Begin… give nothing, as on a folder that takes no file written
// aside, so that tests reach the ways in place anywhere. False goes back to the system.
void RefuseFilesAsideForTesting(bool refuse);

// An output written aside, to a file with no name in the output's folder, and put at its
// path only once whole: a failure or an interruption before then leaves nothing behind,
// and any file at the path as it was. Failures are raised as SystemFailure.
class PendingOutput : public TextSink {
  public:
    // A new output. Nothing where the output's folder cannot take a file without a name (a
    // missing folder, a file system without them) or the path has no file name.
    static std::optional<PendingOutput> Begin(const std::filesystem::path& path);

    // A file to take the place of `existing` whole, with its mode, owner and group; through
    // a symbolic link, the link's target is replaced and the link stays. Nothing where
    // replacing would change what the user has: the file has other hard links or is not a
    // regular file, its folder takes no new file, or its owner or group cannot be kept.
    static std::optional<PendingOutput> BeginReplacing(const OutputFile& existing);

    // A file to hold the content of `existing`, a regular file written in place, until it is
    // whole: in the system's temporary folder, or where that takes no new file, in its own.
    // Nothing where neither can have one or the file is not a regular file.
    static std::optional<PendingOutput> BeginScratch(const OutputFile& existing);

    // Whether the disk and the file-size limit (ulimit -f) have room for `leastSize` bytes.
    bool HasRoomFor(std::uint64_t leastSize) const;
    // Raises a Create failure with the reason where they have not, so that a text that
    // cannot fit is not written until the disk is full.
    void CheckRoomFor(std::uint64_t leastSize) const;

    // Raises a Write failure, for a full disk too.
    void Write(std::string_view text) override;

    // Gives the written content the output's name. Where something holds the name already
    // (it was taken meanwhile), that file is replaced as BeginReplacing would, or else its
    // content is replaced in place.
    void Publish();
    // Gives the written content the output's name only where nothing at all holds it (not
    // even a dangling link), never replacing what came there meanwhile: false then.
    bool PublishNew();

    // Empties `existing` once it has room for the written content (a Create failure
    // otherwise, the file as it was), copies the content into it and closes it.
    void CopyInto(OutputFile& existing);

    // Puts the written content in place of `existing` in one rename, while its lock is still
    // held, and then lets it go.
    void Replace(OutputFile& existing);

  private:
    PendingOutput(std::filesystem::path path, std::filesystem::path target, Descriptor fd);
    // Takes the identity of the file open at `existing`; false where it cannot.
    bool TakeIdentityOf(const Descriptor& existing);
    void RenameOver();
    // Closes the file once linked at its name, and tells those who watch the folder.
    void FinishLinked();

    std::filesystem::path path_;    // as given, for messages
    std::filesystem::path target_;  // where the file is put, links resolved
    Descriptor fd_;
    std::uint64_t size_ = 0;
};

}  // namespace tarnwell
