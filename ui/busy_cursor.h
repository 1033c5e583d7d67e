#pragma once

namespace tarnwell {

// Shows the busy cursor over the whole application for its lifetime, including when an
// error unwinds through it.
class BusyCursor {
  public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace tarnwell
