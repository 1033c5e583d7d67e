#pragma once

#include <cstdint>
#include <span>

#include "core/forms/conversion_options.h"
#include "core/platform/byte_source.h"

namespace tarnwell {

// Raised through a job whose range reaches past the end of its input, which holds `size`
// bytes; whoever knows the input's name makes the message (RangePastEndError, messages.h).
struct InputRangePastEnd {
    std::uint64_t size = 0;
};

// The bytes of `range` in `input`: the offset is passed over once, by a seek where the input
// allows one, then at most the length is handed out. An input whose size is known is checked
// before anything is read; any other raises InputRangePastEnd where it ends too soon.
class InputRange final : public ByteSource {
  public:
    InputRange(ByteSource& input, const ByteRange& range);

    std::optional<std::uint64_t> knownSize() const override;
    std::span<const char> Next(std::span<char> room) override;

  private:
    ByteSource& input_;
    ByteRange range_;
    bool skipped_ = false;
    std::uint64_t taken_ = 0;
};

}  // namespace tarnwell
