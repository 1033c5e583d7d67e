#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include "support/temp_dir.h"

namespace tarnwell::ui {

// A test with a fresh temporary folder, whose paths it hands to the window and its dialogs.
class ScratchTest : public ::testing::Test {
  protected:
    // The folder itself, or `name` in it.
    QString Path(const QString& name = {}) const {
#ifdef _WIN32
        const QString folder = QString::fromStdWString(scratch.path().native());
#else
        const QString folder = QFile::decodeName(scratch.path().c_str());
#endif
        // As the window shows a path: with "\" on Windows.
        return QDir::toNativeSeparators(name.isEmpty() ? folder : folder + '/' + name);
    }
    // The same as Qt gives it, and its dialogs: with "/" everywhere.
    QString QtPath(const QString& name = {}) const {
        return QDir::fromNativeSeparators(Path(name));
    }

    test::TempDir scratch;
};

}  // namespace tarnwell::ui
