/*
 * Turns the platform layer's failures into the errors the user reads. RaisingConversionErrors runs
 * the work and catches what it throws, ErrorFor picks the words by the step that failed, and
 * Reason says why. A failure to open or create names its file or standard input; one to read or
 * write names neither.
 */
#include "core/text/messages.h"

#include <new>

namespace tarnwell {

namespace {

// A file in use is tested first, then an early end; the system's own description serves for the
// rest.
std::string Reason(const SystemFailure& failure) {
    if (failure.fileInUse()) return kFileInUseDescription;
    if (failure.endedEarly()) return kEndedEarlyDescription;
    return failure.description();
}

// "Stream write error" alone where the system gave no reason.
std::string WithReason(const char* words, const std::string& reason) {
    return reason.empty() ? std::string(words) : std::string(words) + ". " + reason;
}

ConversionError FileError(const char* words, const SystemFailure& failure) {
    if (failure.path()) return ConversionError(words, *failure.path(), Reason(failure));
    // Standard input has no path of its own; the message names it so.
    return ConversionError(std::string(words) + " \"" + kStandardInputName + "\". " +
                           Reason(failure));
}

}  // namespace

ConversionError RangePastEndError(const std::optional<std::filesystem::path>& path,
                                  std::uint64_t size, std::uint64_t offset,
                                  std::optional<std::uint64_t> length) {
    const std::string words = length ? "Cannot read " + std::to_string(*length) +
                                           " bytes from offset " + std::to_string(offset) + " of"
                                     : "Cannot seek to offset " + std::to_string(offset) + " of";
    // Only a size of 1 takes the singular; an empty input gives "0 bytes".
    const std::string reason =
        "It holds " + std::to_string(size) + (size == 1 ? " byte" : " bytes");
    if (path) return ConversionError(words, *path, reason);
    return ConversionError(words + " \"" + kStandardInputName + "\". " + reason);
}

std::string WithClosingFullStop(std::string_view message) {
    std::string text(message);
    // Compared as unsigned, so that a last byte above ASCII, such as the 0xA9 that ends a UTF-8
    // "é", counts as above '.' and gets its full stop.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

ConversionError ErrorFor(const SystemFailure& failure) {
    switch (failure.step()) {
        case FailedStep::Open:
            return FileError(kCannotOpenFileWords, failure);
        case FailedStep::Create:
            return FileError(kCannotCreateFileWords, failure);
        case FailedStep::Read:
            return ConversionError(WithReason(kReadErrorMessage, Reason(failure)));
        case FailedStep::Write:
            // Leaves the switch for the return below it, so that the function ends in a return
            // whatever the step.
            break;
    }
    return ConversionError(WithReason(kWriteErrorMessage, Reason(failure)));
}

// A ConversionError that `work` throws matches neither handler and passes through unchanged.
void RaisingConversionErrors(const std::function<void()>& work) {
    try {
        work();
    } catch (const SystemFailure& failure) {
        throw ErrorFor(failure);
    } catch (const std::bad_alloc&) {
        // Raises the error made beforehand, as memory may be too short to compose a message.
        ThrowOutOfMemory();
    }
}

}  // namespace tarnwell
