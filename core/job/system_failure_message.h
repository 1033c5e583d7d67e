#pragma once

#include <functional>

#include "core/text/conversion_error.h"
#include "core/platform/system_failure.h"

namespace tarnwell {

// The user's message for a failure the platform layer reports: "Cannot open file "…". No
// such file or directory", "Stream write error. No space left on device" and the like.
ConversionError ErrorFor(const SystemFailure& failure);

// Runs `work`, raising the platform's failures as the ConversionError the user sees and a
// failed allocation as "Out of memory".
void RaisingConversionErrors(const std::function<void()>& work);

}  // namespace tarnwell
