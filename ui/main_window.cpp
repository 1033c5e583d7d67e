#include "ui/main_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <cstdlib>
#include <filesystem>

#include "core/forms/output_naming.h"
#include "ui/build_settings.h"
#include "ui/glyphs.h"
#include "ui/group_box_style.h"
#include "ui/handler_guard.h"
#include "ui/keyboard_navigation.h"
#include "ui/remembered_folders.h"
#include "ui/window_placement.h"
#include "ui/window_texts.h"

namespace tarnwell::ui {

namespace {

// How long a close waits for a stopped job. A job stops within a chunk; only one blocked
// in the system (a pipe nobody writes to) takes longer, and the program ends without it.
constexpr int kCloseWaitMilliseconds = 1500;

// File names travel to the core as the system's own: bytes on POSIX, whatever they hold;
// UTF-16 on Windows, where the 8-bit form is the ANSI code page and would lose any letter
// outside it.
std::filesystem::path nativePath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// The output's name is made from the input's by the core, which splits a path as bytes.
// Windows hands it UTF-8 for the same reason as above.
QString defaultOutputName(const QString& inputPath, OutputFormat format) {
#ifdef _WIN32
    return QString::fromStdString(DefaultOutputFileName(inputPath.toStdString(), format));
#else
    return QFile::decodeName(
        DefaultOutputFileName(QFile::encodeName(inputPath).toStdString(), format).c_str());
#endif
}

// The path of the first local file among dropped data; empty if there is none.
QString droppedFilePath(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return {};
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return {};
}

// A caption as a screen reader should say it: without the mnemonic's marker.
QString withoutMnemonic(QString caption) {
    static const QRegularExpression marker("&(.)");
    return caption.replace(marker, "\\1");
}

// The save dialog opens where the last output went; before there is one, or once it is
// gone, beside the input; else in the working folder, as it always did.
QString outputFolderFor(const QString& inputPath) {
    for (const QString& folder :
         {lastOutputFolder(),
          inputPath.isEmpty() ? QString() : QFileInfo(inputPath).absolutePath()}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            return folder;
        }
    }
    return {};
}

}  // namespace

MainWindow::MainWindow(UserInteraction& interaction, QWidget* parent)
    : QWidget(parent), interaction_(interaction) {
    ui_.setupUi(this);
    ui_.browseButton->setIcon(glyphIcon("folder"));
    ui_.aboutButton->setIcon(glyphIcon("information"));
    ui_.convertButton->setIcon(glyphIcon("gear-play"));
    setWindowTitle(WindowTexts::windowCaption());

    // A fixed single border with a system menu and a minimise button, but no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    QFont tahoma("Tahoma");
    tahoma.setStyleHint(QFont::SansSerif);
    tahoma.setPixelSize(11);
    setFont(tahoma);

    QPalette buttonFace = palette();
    buttonFace.setBrush(QPalette::Window, buttonFace.brush(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);

    auto* groupBoxStyle = new GroupBoxStyle;
    groupBoxStyle->setParent(this);
    for (QGroupBox* group : {ui_.inputGroup, ui_.optionsGroup}) {
        group->setStyle(groupBoxStyle);
    }
    // Qt would name the prefix box after its group ("Convert to:"); the user reads it as the
    // check box's.
    ui_.prefixEdit->setAccessibleName(withoutMnemonic(ui_.prefixCheckBox->text()));

    // Hex is checked before these connections, so its handler does not run at start-up.
    connect(ui_.browseButton, &QPushButton::clicked, this, &MainWindow::browse);
    connect(ui_.convertButton, &QPushButton::clicked, this, &MainWindow::convert);
    connect(ui_.aboutButton, &QPushButton::clicked, this, &MainWindow::showAbout);
    connect(ui_.prefixCheckBox, &QCheckBox::toggled, this, &MainWindow::updatePrefixControls);
    connect(ui_.hexRadio, &RadioButton::becameChecked, this, &MainWindow::allowPrefix);
    connect(ui_.decRadio, &RadioButton::becameChecked, this, &MainWindow::allowPrefix);
    connect(ui_.cArrayRadio, &RadioButton::becameChecked, this, &MainWindow::forbidPrefix);

    connect(&job_, &ConversionJob::completed, this, &MainWindow::reportConverted);
    connect(&job_, &ConversionJob::stopped, this, [this] {
        finishConversion();
        closeIfAsked();
    });
    connect(&job_, &ConversionJob::failed, this, &MainWindow::reportFailure);
    connect(&progress_, &ConversionProgress::cancelRequested, &job_, &ConversionJob::stop);

    (new ArrowKeyFocus(this))->attach();
    ui_.inputPathEdit->setFocus();
}

void MainWindow::setInputPath(const QString& path) {
    // Qt hands paths over with "/"; a Windows user reads and types them with "\".
    ui_.inputPathEdit->setText(QDir::toNativeSeparators(path));
}

ConversionOptions MainWindow::options() const {
    ConversionOptions options;
    if (ui_.hexRadio->isChecked()) {
        options.format = OutputFormat::Hex;
    } else if (ui_.decRadio->isChecked()) {
        options.format = OutputFormat::Dec;
    } else if (ui_.cArrayRadio->isChecked()) {
        options.format = OutputFormat::CByteArray;
    }
    options.addPrefix = ui_.prefixCheckBox->isChecked();
    options.prefix = ui_.prefixEdit->text().toStdString();
    return options;
}

void MainWindow::updatePrefixControls() {
    ui_.prefixEdit->setEnabled(ui_.prefixCheckBox->isChecked());
}

void MainWindow::allowPrefix() { ui_.prefixCheckBox->setEnabled(true); }

void MainWindow::forbidPrefix() {
    // Unchecking first runs updatePrefixControls, which disables the prefix edit box.
    ui_.prefixCheckBox->setChecked(false);
    ui_.prefixCheckBox->setEnabled(false);
}

void MainWindow::browse() {
    runHandler(this, [this] {
        if (openDialog_.fileName.isEmpty()) {
            openDialog_.folder = lastInputFolder();
        }
        if (interaction_.executeFileDialog(this, openDialog_)) {
            setInputPath(openDialog_.fileName);
            rememberInputFolder(openDialog_.fileName);
        }
    });
}

void MainWindow::convert() {
    runHandler(this, [this] { startConversion(); });
}

void MainWindow::startConversion() {
    saveDialog_.title = WindowTexts::saveDialogTitle();
    const QString inputPath = ui_.inputPathEdit->text();
    const ConversionOptions chosen = options();
    saveDialog_.folder = outputFolderFor(inputPath);
    saveDialog_.fileName = defaultOutputName(inputPath, chosen.format);
    if (!interaction_.executeFileDialog(this, saveDialog_)) {
        return;
    }
    outputPath_ = saveDialog_.fileName;
    setControlsEnabled(false);
    job_.start(nativePath(inputPath), nativePath(outputPath_), chosen);
    progress_.follow(job_.progress(), QFileInfo(inputPath).fileName());
}

void MainWindow::finishConversion() {
    progress_.end();
    setControlsEnabled(true);
}

bool MainWindow::closeIfAsked() {
    if (!closeWhenDone_) {
        return false;
    }
    closeWhenDone_ = false;
    close();
    return true;
}

void MainWindow::reportConverted() {
    finishConversion();
    if (closeIfAsked()) {
        return;
    }
    rememberOutputFolder(outputPath_);
    const MessageBoxRequest converted{WindowTexts::convertedText(), WindowTexts::convertedCaption(),
                                      QMessageBox::Information, QMessageBox::Yes | QMessageBox::No};
    if (interaction_.showMessage(this, converted) == QMessageBox::Yes) {
        interaction_.openWithDesktop(QUrl::fromLocalFile(outputPath_));
    }
}

void MainWindow::reportFailure(std::exception_ptr error) {
    finishConversion();
    // Even on the way out: the text in place was cut short, and the user must hear of it.
    reportHandlerError(this, error);
    closeIfAsked();
}

void MainWindow::setControlsEnabled(bool enabled) {
    for (QWidget* control :
         {static_cast<QWidget*>(ui_.inputGroup), static_cast<QWidget*>(ui_.optionsGroup),
          static_cast<QWidget*>(ui_.aboutButton), static_cast<QWidget*>(ui_.convertButton)}) {
        control->setEnabled(enabled);
    }
    if (enabled) {
        unsetCursor();
        ui_.convertButton->setFocus();
    } else {
        setCursor(Qt::BusyCursor);
    }
}

void MainWindow::showAbout() {
    runHandler(this, [this] {
        const MessageBoxRequest about{WindowTexts::aboutText(), WindowTexts::aboutCaption(),
                                      QMessageBox::Information, QMessageBox::Yes | QMessageBox::No};
        if (interaction_.showMessage(this, about) == QMessageBox::Yes) {
            interaction_.openWithDesktop(QUrl(QString::fromUtf8(kAboutSiteUrl)));
        }
    });
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    setWindowTitle(WindowTexts::windowCaption());
    updatePrefixControls();
    if (!placed_) {
        placed_ = true;
        move(centredTopLeft(screen()->virtualGeometry(), frameGeometry().size()));
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (job_.isRunning()) {
        if (!job_.stop()) {
            // The old content of the output in place is gone: a text cut off now would be
            // lost too, so the job finishes it, its progress shown, and the window closes then.
            closeWhenDone_ = true;
            event->ignore();
            return;
        }
        progress_.end();
        // The stopped job publishes nothing, and an existing output keeps its bytes.
        if (!job_.abandon(kCloseWaitMilliseconds)) {
            std::_Exit(EXIT_SUCCESS);
        }
    }
    QWidget::closeEvent(event);
}

bool MainWindow::focusNextPrevChild(bool next) {
    if (QWidget* target = nextTabStop(this, focusWidget(), next)) {
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return true;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!job_.isRunning() && !droppedFilePath(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedFilePath(event->mimeData());
    if (path.isEmpty()) {
        return;
    }
    setInputPath(path);
    // Copy, so that the source never deletes a file it offered to move.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

}  // namespace tarnwell::ui
