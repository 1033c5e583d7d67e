#pragma once

#include <filesystem>
#include <optional>

#include "core/platform/page_buffer.h"

namespace tarnwell {

// A new output file that is made whole before it gets its name. The text is built straight
// in the pages of a file that has no name yet, in the output's folder, and the file is then
// linked at the output path in one step. The text is held once, in the file's own pages,
// instead of once in memory and again in the file as it is written, and nothing appears at
// the path until the text is complete.
//
// Only for a path that names nothing yet: an existing file keeps its identity (links,
// owner, permissions) and is replaced in place by WriteWholeFile.
class StagedOutput {
  public:
    // The staging file with room for `capacity` bytes reserved on disk, or nothing when the
    // path already names something or its folder cannot take such a file (missing folder,
    // a file system without unnamed files or shared mappings, too little disk space). The
    // caller then writes the ordinary way, which reports any error the path has.
    static std::optional<StagedOutput> Begin(const std::filesystem::path& path,
                                             std::size_t capacity);
    ~StagedOutput();
    StagedOutput(StagedOutput&& other) noexcept;
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;
    StagedOutput& operator=(StagedOutput&&) = delete;

    // Where the text is made; its size() is the text's length when Publish is called.
    PageBuffer& buffer() { return buffer_; }

    // Cuts the file to the text and gives it its name. If something took the name in the
    // meantime, that file's content is replaced as WriteWholeFile does it. Raises
    // "Cannot create file ..." or "Stream write error".
    void Publish();

  private:
    StagedOutput(std::filesystem::path path, int fd);

    std::filesystem::path path_;
    int fd_ = -1;
    PageBuffer buffer_;
};

}  // namespace tarnwell
