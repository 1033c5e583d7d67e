/*
 * Closes a Descriptor's handle and leaves kNone behind even if that fails, so no handle is closed
 * twice.
 */
#include "core/platform/descriptor.h"

#include "core/platform/win32/system_handle.h"

namespace tarnwell {

void Descriptor::Reset() {
    if (valid()) CloseHandle(Handle(*this));
    handle_ = kNone;
}

bool Descriptor::Close() {
    const HANDLE handle = Handle(*this);
    handle_ = kNone;
    return handle == INVALID_HANDLE_VALUE || CloseHandle(handle);
}

}  // namespace tarnwell
