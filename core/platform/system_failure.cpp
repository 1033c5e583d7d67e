/*
 * Builds the failures the platform layer raises. Both factories go through the constructor, which
 * looks up a description for any code but 0, and then set the one flag that marks their case.
 */
#include "core/platform/system_failure.h"

#include <utility>

#include "core/platform/system_side.h"

namespace tarnwell {

SystemFailure::SystemFailure(FailedStep step, std::optional<std::filesystem::path> path, int code)
    : step_(step),
      path_(std::move(path)),
      code_(code),
      description_(code == 0 ? std::string() : SystemErrorDescription(code)) {}

SystemFailure SystemFailure::FileInUse(FailedStep step, std::filesystem::path path) {
    SystemFailure failure(step, std::move(path), FileInUseErrorCode());
    failure.fileInUse_ = true;
    return failure;
}

SystemFailure SystemFailure::EndedEarly(FailedStep step) {
    SystemFailure failure(step, std::nullopt, 0);
    failure.endedEarly_ = true;
    return failure;
}

std::string WithoutClosingPunctuation(std::string text) {
    while (!text.empty()) {
        // Unsigned, because where char is signed the bytes of a non-ASCII letter would compare
        // below ' ' and be cut off.
        const auto last = static_cast<unsigned char>(text.back());
        if (last > ' ' && last != '.' && last != 0x7F) break;
        text.pop_back();
    }
    return text;
}

}  // namespace tarnwell
