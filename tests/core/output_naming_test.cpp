/*
 * Checks how an output file's name is derived from the input's path. ExtractBaseName is run on a
 * table of Windows and Linux paths, and DefaultOutputFileName then puts a format prefix before the
 * base name and ".txt" after it. Go output follows rules of its own, because the go tool reads
 * meaning into file names.
 */
#include "core/forms/output_naming.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tarnwell {
namespace {

struct BaseNameCase {
    const char* path;
    const char* baseName;
};

class BaseNames : public ::testing::TestWithParam<BaseNameCase> {};

TEST_P(BaseNames, LastComponentLessItsLastExtension) {
    EXPECT_EQ(ExtractBaseName(GetParam().path), GetParam().baseName) << GetParam().path;
}

// Only the last dot of the last component counts: "archive.tar.gz" keeps "archive.tar", and the
// dot in "my.dir" is left alone. A name whose only dot comes first, such as ".profile", is all
// extension and leaves nothing.
INSTANTIATE_TEST_SUITE_P(
    Paths, BaseNames,
    ::testing::Values(BaseNameCase{"C:\\data\\logo.png", "logo"},
                      BaseNameCase{"C:\\data\\archive.tar.gz", "archive.tar"},
                      BaseNameCase{"C:\\my.dir\\notes", "notes"},
                      BaseNameCase{"C:name.bin", "name"}, BaseNameCase{"name.", "name"},
                      BaseNameCase{".profile", ""}, BaseNameCase{"C:\\data\\", ""},
                      BaseNameCase{"", ""},
                      // On Linux "/" separates too, and a colon ends only a leading drive part.
                      BaseNameCase{"/home/ann/logo.png", "logo"},
                      BaseNameCase{"dir/sub/x.bin", "x"}, BaseNameCase{"dir/sub.d/file", "file"},
                      BaseNameCase{"C:/data/logo.png", "logo"},
                      BaseNameCase{"/data/report 12:30.log", "report 12:30"},
                      BaseNameCase{"ab:c.txt", "ab:c"}, BaseNameCase{"D:b.txt", "b"},
                      BaseNameCase{"/srv/dir/", ""}, BaseNameCase{"./.hidden.cfg", ".hidden"},
                      BaseNameCase{"/tmp/caf\xC3\xA9.bin", "caf\xC3\xA9"}));

TEST(DefaultOutputFileName, PrefixBaseNameAndTxt) {
    EXPECT_EQ(DefaultOutputFileName("C:\\data\\logo.png", OutputFormat::Dec), "Dec_logo.txt");
    EXPECT_EQ(DefaultOutputFileName("C:\\data\\logo.png", OutputFormat::Hex), "Hex_logo.txt");
    EXPECT_EQ(DefaultOutputFileName("C:\\data\\logo.png", OutputFormat::CByteArray),
              "C_ByteArray_logo.txt");
    // An empty path is no error: the prefix and the extension remain.
    EXPECT_EQ(DefaultOutputFileName("", OutputFormat::Hex), "Hex_.txt");
    EXPECT_EQ(DefaultOutputFileName("/home/ann/firmware.bin", OutputFormat::CByteArray),
              "C_ByteArray_firmware.txt");
}

// Go files the go tool would skip ("_x.go"), read as tests ("x_test.go") or build only on one
// system ("x_js.go", "x_arm64.go") are named so that it builds them; the package keeps its
// name.
TEST(DefaultOutputFileName, GoFilesTheGoToolBuilds) {
    // The extension stays in the name with its dot turned into "_", and leading characters that
    // would leave an underscore first are dropped. A closing "_" is added where the last part
    // after an underscore is a system, a processor or "test": "app.js" becomes "app_js", then
    // "app_js_.go". Plain "js" needs none, as the go tool looks only at what follows an
    // underscore.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"logo.png", "logo_png.go"},
        {"1st.bin", "1st_bin.go"},
        {".bin", "bin.go"},
        {"\xE6\x97\xA5.bin", "bin.go"},
        {"app.js", "app_js_.go"},
        {"mod.wasm", "mod_wasm_.go"},
        {"icon_arm64", "icon_arm64_.go"},
        {"data_test", "data_test_.go"},
        {"x_linux_amd64", "x_linux_amd64_.go"},
        {"js", "js.go"},
    };
    for (const auto& [input, file] : cases)
        EXPECT_EQ(DefaultOutputFileName(input, OutputFormat::Go), file) << input;
    // The third argument takes precedence over the input's name. "_test" loses its underscore, and
    // "test.go" is no test file, since that takes a name ending in "_test.go".
    EXPECT_EQ(DefaultOutputFileName("app.js", OutputFormat::Go, "_test"), "test.go");
}

}  // namespace
}  // namespace tarnwell
