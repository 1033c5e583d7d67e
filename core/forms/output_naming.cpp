#include "core/forms/output_naming.h"

#include "core/forms/declared_name.h"
#include "core/forms/source_forms.h"
#include "core/text/characters.h"

namespace tarnwell {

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
    std::string name(form.namePrefix);
    if (!form.DeclaresName())
        name += ExtractBaseName(inputPath);
    else if (declaredName.empty())
        name += DefaultDeclaredName(format, inputPath);
    else
        name += declaredName;
    return name + std::string(form.extension);
}

}  // namespace tarnwell
