#pragma once

#include <string>
#include <string_view>

namespace tarnwell {

// Where text goes as it is made: a file, standard output, a string.
class TextSink {
  public:
    virtual ~TextSink() = default;
    // Takes all of `text`, or raises ConversionError.
    virtual void Write(std::string_view text) = 0;
};

class StringSink : public TextSink {
  public:
    explicit StringSink(std::string& text) : text_(text) {}
    void Write(std::string_view text) override { text_.append(text); }

  private:
    std::string& text_;
};

}  // namespace tarnwell
