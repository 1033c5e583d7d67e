#pragma once

#include "core/platform/descriptor.h"

// The POSIX side's way into a Descriptor; nothing above the platform sees it.
namespace tarnwell {

struct SystemHandle {
    static int Fd(const Descriptor& descriptor) { return static_cast<int>(descriptor.handle_); }
    static Descriptor Own(int fd) {
        Descriptor descriptor;
        descriptor.handle_ = fd;
        return descriptor;
    }
};

// The file descriptor the Descriptor holds, -1 for none.
inline int Fd(const Descriptor& descriptor) { return SystemHandle::Fd(descriptor); }

// A Descriptor that owns `fd` (-1, as a failed open gives, for none).
inline Descriptor OwnFd(int fd) { return SystemHandle::Own(fd); }

}  // namespace tarnwell
