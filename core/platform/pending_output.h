#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/platform/descriptor.h"
#include "core/text_sink.h"

namespace tarnwell {

// Tells whether nothing at all, not even a dangling link, stands at the path yet.
bool PathIsFree(const std::filesystem::path& path);

// An output written aside, to a file with no name in the output's folder, and put at its
// path only once whole: a failure or an interruption before then leaves nothing behind,
// and any file at the path as it was.
class PendingOutput : public TextSink {
  public:
    // Nothing where the output's folder cannot take a file without a name (a missing
    // folder, a file system without them) or the path has no file name.
    static std::optional<PendingOutput> Begin(const std::filesystem::path& path);

    // Raises "Cannot create file ..." with the reason when the disk or the file-size limit
    // (ulimit -f) has no room for `leastSize` bytes, so a text that cannot fit is not
    // written until the disk is full.
    void CheckRoomFor(std::uint64_t leastSize) const;

    // Raises "Stream write error", for a full disk too.
    void Write(std::string_view text) override;

    // Gives the written content the output's name. Where something holds the name already
    // (it was taken meanwhile), that file's content is replaced in place, as OutputFile
    // does it. Raises "Cannot create file ..." or "Stream write error".
    void Publish();

    // Puts the written content in place of the file at the path, whose mode it takes, and
    // its owner where the system allows. Raises "Cannot create file ..." when the folder
    // refuses the new name.
    void ReplaceFile(const struct stat& replaced);

  private:
    PendingOutput(std::filesystem::path path, Descriptor fd);

    std::filesystem::path path_;
    Descriptor fd_;
    std::uint64_t size_ = 0;
};

}  // namespace tarnwell
