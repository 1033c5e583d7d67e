#pragma once

#include <QString>

class QCoreApplication;

namespace tarnwell::ui {

// The path the input box shows for a FILE argument: a path (made absolute against
// `workingFolder`) or a file:// URI, as a file manager hands it over. Anything else is kept
// as given, for the conversion to report.
QString inputPathFromArgument(const QString& argument, const QString& workingFolder);

// Reads `tarnwell-converter [FILE]`: answers --help and --version, and ends the program with
// a usage error for anything else it cannot take. Returns FILE's path, or empty without one.
QString readWindowArguments(const QCoreApplication& application);

}  // namespace tarnwell::ui
