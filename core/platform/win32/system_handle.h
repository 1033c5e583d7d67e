#pragma once

#include <windows.h>

#include "core/platform/descriptor.h"

// The Win32 side's way into a Descriptor; nothing above the platform sees it.
namespace tarnwell {

struct SystemHandle {
    static HANDLE Get(const Descriptor& descriptor) {
        return reinterpret_cast<HANDLE>(descriptor.handle_);
    }
    static Descriptor Own(HANDLE handle) {
        Descriptor descriptor;
        descriptor.handle_ = reinterpret_cast<std::intptr_t>(handle);
        return descriptor;
    }
};

// The handle the Descriptor holds, INVALID_HANDLE_VALUE for none.
inline HANDLE Handle(const Descriptor& descriptor) { return SystemHandle::Get(descriptor); }

// A Descriptor that owns `handle` (INVALID_HANDLE_VALUE, as a failed CreateFileW gives, for
// none).
inline Descriptor OwnHandle(HANDLE handle) { return SystemHandle::Own(handle); }

}  // namespace tarnwell
