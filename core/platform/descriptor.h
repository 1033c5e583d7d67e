#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tarnwell {

// An open file descriptor with one owner, closed when the owner goes.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

    void Reset() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    // Closing can report a write that failed late (a full disk on a network share).
    bool Close() {
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || close(fd) == 0 || errno == EINTR;
    }

  private:
    int fd_ = -1;
};

}  // namespace tarnwell
