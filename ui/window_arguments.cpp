/*
 * Turns the command line into the window's starting path. The parser comes first and may end the
 * program; one remaining argument is then resolved against the current folder.
 */
#include "ui/window_arguments.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "ui/window_texts.h"

namespace tarnwell::ui {

QString inputPathFromArgument(const QString& argument, const QString& workingFolder) {
    // With AssumeLocalFile a bare name becomes a file path, not a web address: "logo.png" in
    // /home/a gives /home/a/logo.png. An https address is not local and comes back unchanged.
    const QUrl url = QUrl::fromUserInput(argument, workingFolder, QUrl::AssumeLocalFile);
    return url.isLocalFile() ? url.toLocalFile() : argument;
}

QString readWindowArguments(const QCoreApplication& application) {
    QCommandLineParser parser;
    parser.setApplicationDescription(WindowTexts::programDescription());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("FILE", WindowTexts::fileArgumentDescription(), "[FILE]");
    // Exits by itself after help, version or an unknown option.
    parser.process(application);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        // As the parser itself ends on an unknown option.
        const QString message = WindowTexts::oneFileAtMost(application.applicationName());
        std::fprintf(stderr, "%s\n%s", qPrintable(message), qPrintable(parser.helpText()));
        std::exit(1);
    }
    return files.isEmpty() ? QString() : inputPathFromArgument(files.first(), QDir::currentPath());
}

}  // namespace tarnwell::ui
