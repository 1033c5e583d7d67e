#pragma once

// Free of GoogleTest, so that the fuzz targets check the formatter against it as well.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "core/forms/conversion_options.h"

namespace tarnwell::test {

// The byte formatter written the plain way: one item at a time, appended to a growing
// string, with the line counter kept as the rules give it. `ansiPrefix` is the prefix
// already in the code page, or empty when the prefix is off.
inline std::string ReferenceFormat(std::span<const std::uint8_t> bytes, OutputFormat format,
                                   std::string_view ansiPrefix) {
    std::string text;
    if (format == OutputFormat::CByteArray) text += "BYTE ByteArray[] = {";
    std::uint32_t lineCounter = 0;
    for (std::uint8_t byte : bytes) {
        std::string item(ansiPrefix);
        if (format == OutputFormat::Hex) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02X", byte);
            item += digits;
        } else {
            item += std::to_string(byte);
            item += format == OutputFormat::Dec ? "," : ", ";
        }
        text += item;
        if (format == OutputFormat::CByteArray) {
            lineCounter += static_cast<std::uint32_t>(item.size());
            if (lineCounter > 199) {
                text += "\r\n";
                lineCounter = 0;
            }
        }
    }
    if (format == OutputFormat::CByteArray) text += "};\r\n";
    return text;
}

// The same for bytes held in a string, as files and programs' outputs are.
inline std::string ReferenceFormat(std::string_view bytes, OutputFormat format,
                                   std::string_view ansiPrefix) {
    return ReferenceFormat(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), format,
        ansiPrefix);
}

}  // namespace tarnwell::test
