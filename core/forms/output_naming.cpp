#include "core/forms/output_naming.h"

#include "core/forms/declared_name.h"
#include "core/forms/source_forms.h"

namespace tarnwell {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string_view OutputNamePrefix(OutputFormat format) {
    switch (format) {
        case OutputFormat::Hex:
            return "Hex_";
        case OutputFormat::Dec:
            return "Dec_";
        case OutputFormat::CByteArray:
            return "C_ByteArray_";
        default:
            break;
    }
    return {};
}

std::string_view FileNameOf(std::string_view path) {
    // A drive part ("C:") only ever stands at the very start; elsewhere a colon is an
    // ordinary character of a Linux name.
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') path.remove_prefix(2);
    const std::size_t separator = path.find_last_of("/\\");
    if (separator != std::string_view::npos) path.remove_prefix(separator + 1);
    return path;
}

std::string ExtractBaseName(std::string_view path) {
    path = FileNameOf(path);
    const std::size_t dot = path.rfind('.');
    if (dot != std::string_view::npos) path = path.substr(0, dot);
    return std::string(path);
}

std::string DefaultOutputFileName(std::string_view inputPath, OutputFormat format,
                                  std::string_view declaredName) {
    const SourceForm& form = FormOf(format);
    if (!form.takesPrefix) {
        std::string name = declaredName.empty() ? DefaultDeclaredName(format, inputPath)
                                                : std::string(declaredName);
        return name + std::string(form.extension);
    }
    std::string name(OutputNamePrefix(format));
    name += ExtractBaseName(inputPath);
    name += ".txt";
    return name;
}

}  // namespace tarnwell
