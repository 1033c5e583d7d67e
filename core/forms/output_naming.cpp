#include "core/forms/output_naming.h"

#include <algorithm>
#include <utility>

#include "core/forms/declared_name.h"
#include "core/forms/source_forms.h"
#include "core/text/characters.h"

namespace tarnwell {

namespace {

// The go tool skips a file whose name begins with "_" or ".", reads "x_test.go" as a test,
// and "x_linux.go" or "x_arm64.go" only on that system: the words it knows there.
constexpr std::string_view kGoFileSuffixes =
    "test aix android darwin dragonfly freebsd hurd illumos ios js linux nacl netbsd openbsd "
    "plan9 solaris wasip1 windows zos 386 amd64 amd64p32 arm armbe arm64 arm64be loong64 mips "
    "mipsle mips64 mips64le mips64p32 mips64p32le ppc ppc64 ppc64le riscv riscv64 s390 s390x "
    "sparc sparc64 wasm";

bool IsGoFileSuffix(std::string_view word) {
    std::string_view words = kGoFileSuffixes;
    while (!words.empty()) {
        const std::size_t blank = std::min(words.find(' '), words.size());
        if (words.substr(0, blank) == word) return true;
        words.remove_prefix(std::min(blank + 1, words.size()));
    }
    return false;
}

// The package's name as a file name the go tool builds: "_1st_bin" as "1st_bin.go",
// "app_js" as "app_js_.go". The package keeps its name.
std::string GoFileName(std::string name) {
    name.erase(0, std::min(name.find_first_not_of("_."), name.size()));
    if (name.empty()) name = kDefaultDeclaredName;
    const std::size_t bar = name.rfind('_');
    if (bar != std::string::npos && IsGoFileSuffix(std::string_view(name).substr(bar + 1)))
        name += '_';
    return name;
}

}  // namespace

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
    if (format == OutputFormat::Go) name = GoFileName(std::move(name));
    return name + std::string(form.extension);
}

}  // namespace tarnwell
