#pragma once

#include <cstdint>
#include <utility>

namespace tarnwell {

struct SystemHandle;

// An open file of the system's with one owner, closed when the owner goes. What it holds is
// the system side's own business (a file descriptor on POSIX): only that side makes one or
// reads it, through SystemHandle.
class Descriptor {
  public:
    Descriptor() = default;
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, kNone);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    bool valid() const { return handle_ != kNone; }

    void Reset();
    // False where closing reports a write that failed late (a full disk on a network share).
    bool Close();

  private:
    friend struct SystemHandle;

    // Wide enough for any system's handle; -1 is none on POSIX and Win32 alike.
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;
};

}  // namespace tarnwell
