#include "ui/window_arguments.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

namespace tarnwell {

QString InputPathFromArgument(const QString& argument, const QString& workingFolder) {
    const QUrl url = QUrl::fromUserInput(argument, workingFolder, QUrl::AssumeLocalFile);
    return url.isLocalFile() ? url.toLocalFile() : argument;
}

QString ReadWindowArguments(const QCoreApplication& application) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Turn a file into a formatted array of bytes.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("FILE", "The file to convert: a path or a file:// URI.", "[FILE]");
    parser.process(application);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        // As the parser itself ends on an unknown option.
        std::fprintf(stderr, "%s: one FILE at most.\n%s", qPrintable(application.applicationName()),
                     qPrintable(parser.helpText()));
        std::exit(1);
    }
    return files.isEmpty() ? QString() : InputPathFromArgument(files.first(), QDir::currentPath());
}

}  // namespace tarnwell
