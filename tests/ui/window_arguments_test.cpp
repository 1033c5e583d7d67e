// The file named on the window's command line.
#include <gtest/gtest.h>

#include "ui/window_arguments.h"

namespace tarnwell::ui {
namespace {

struct ArgumentCase {
    QString argument;
    QString inputPath;
};

TEST(WindowArguments, PathsAndFileUrisBecomeAbsolutePaths) {
#ifdef _WIN32
    // As the Explorer's "Open with" hands a file over, and as a user types one.
    const QString workingFolder = "C:/Users/ann";
    const std::vector<ArgumentCase> cases = {
        {R"(C:\srv\data\logo.png)", "C:/srv/data/logo.png"},
        {"logo.png", "C:/Users/ann/logo.png"},
        {"file:///C:/srv/data/my%20logo%231.png", "C:/srv/data/my logo#1.png"},
        {R"(C:\srv\data\a#b?c%41.bin)", "C:/srv/data/a#b?c%41.bin"},
        {"with blank.bin", "C:/Users/ann/with blank.bin"},
        {"https://vellicor.example/logo.png", "https://vellicor.example/logo.png"},
    };
#else
    const QString workingFolder = "/home/ann";
    const std::vector<ArgumentCase> cases = {
        {"/srv/data/logo.png", "/srv/data/logo.png"},
        {"logo.png", "/home/ann/logo.png"},
        // As a file manager hands a file over with %f's sibling %u.
        {"file:///srv/data/my%20logo%231.png", "/srv/data/my logo#1.png"},
        // Characters that mean something in a URI are part of a path's name.
        {"/srv/data/a#b?c%41.bin", "/srv/data/a#b?c%41.bin"},
        {"with blank.bin", "/home/ann/with blank.bin"},
        // Not a local file: kept as given, for the conversion to report.
        {"https://vellicor.example/logo.png", "https://vellicor.example/logo.png"},
    };
#endif
    for (const ArgumentCase& c : cases) {
        EXPECT_EQ(inputPathFromArgument(c.argument, workingFolder), c.inputPath)
            << c.argument.toStdString();
    }
}

}  // namespace
}  // namespace tarnwell::ui
