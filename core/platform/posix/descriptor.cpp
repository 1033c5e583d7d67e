/*
 * Closes descriptors, forgetting the handle so that a repeated call closes nothing.
 */
#include "core/platform/descriptor.h"

#include <unistd.h>

#include <cerrno>

#include "core/platform/posix/system_handle.h"

namespace tarnwell {

void Descriptor::Reset() {
    if (valid()) close(Fd(*this));
    handle_ = kNone;
}

bool Descriptor::Close() {
    const int fd = Fd(*this);
    handle_ = kNone;
    // Linux has freed the descriptor even on EINTR; a retry could close another thread's.
    return fd < 0 || close(fd) == 0 || errno == EINTR;
}

}  // namespace tarnwell
