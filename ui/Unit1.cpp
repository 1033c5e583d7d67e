/*
 * Runs the main window: it takes an input file by dialog or by drop, asks where to save, converts,
 * and offers to open the result. Either way the input path ends up in txtInputFile, and Convert
 * reads that box and the option controls afresh on each run. Dialogs, message boxes and desktop
 * opening go through interaction_, always inside RunHandler. The constructor calls setupUi before
 * it touches a control, because that call creates them.
 */
#include "ui/Unit1.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QScreen>
#include <filesystem>

#include "core/file_conversion.h"
#include "core/output_naming.h"
#include "ui/build_settings.h"
#include "ui/busy_cursor.h"
#include "ui/group_box_style.h"
#include "ui/handler_guard.h"
#include "ui/keyboard_navigation.h"
#include "ui/window_placement.h"
#include "ui/window_texts.h"

namespace tarnwell {

namespace {

// File names travel to the core as the system's own bytes.
std::filesystem::path NativePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The path of the first local file among dropped data; empty if there is none.
QString DroppedFilePath(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return {};
    }
    // Other links are passed over: a web address followed by a local file gives the file.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return {};
}

}  // namespace

TForm1::TForm1(UserInteraction& interaction, QWidget* parent)
    : QWidget(parent),
      il16(16, {":/glyphs/folder.svg", ":/glyphs/information.svg", ":/glyphs/gear-play.svg"}),
      il24(24, {":/glyphs/gear-play.svg"}),
      interaction_(interaction) {
    setupUi(this);
    setWindowTitle(WindowCaption());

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

    // setStyle does not take ownership, so the window becomes the parent of the one style both
    // boxes share.
    auto* groupBoxStyle = new GroupBoxStyle;
    groupBoxStyle->setParent(this);
    for (QGroupBox* group : {grpInputFile, grpOptions}) {
        group->setStyle(groupBoxStyle);
    }
    for (GlyphButton* button : {btnBrowse, btnInfo1, btnConvert}) {
        button->SetImages(&il16);
    }
    (new ArrowKeyFocus(this))->Attach();
    txtInputFile->setFocus();
}

// With no radio button checked, the format keeps the default of ConversionOptions. The prefix is
// filled in as UTF-8 even when addPrefix is false.
ConversionOptions TForm1::ReadOptions() const {
    ConversionOptions options;
    if (rbHex->isChecked()) {
        options.format = OutputFormat::Hex;
    } else if (rbDec->isChecked()) {
        options.format = OutputFormat::Dec;
    } else if (rbCByteArray->isChecked()) {
        options.format = OutputFormat::CByteArray;
    }
    options.addPrefix = chkCustomString->isChecked();
    options.prefix = txtCustomString->text().toStdString();
    return options;
}

void TForm1::FormShow() {
    setWindowTitle(WindowCaption());
    // Brings the prefix edit box in line with its check box before the user has clicked anything.
    chkCustomStringClick();
}

void TForm1::chkCustomStringClick() { txtCustomString->setEnabled(chkCustomString->isChecked()); }

// Undoes the disabling by rbCByteArrayClick, but the check mark it cleared stays cleared.
void TForm1::rbHexClick() { chkCustomString->setEnabled(true); }

void TForm1::rbDecClick() { chkCustomString->setEnabled(true); }

void TForm1::rbCByteArrayClick() {
    // Unchecking first runs chkCustomStringClick, which disables the prefix edit box.
    chkCustomString->setChecked(false);
    chkCustomString->setEnabled(false);
}

void TForm1::btnBrowseFileClick() {
    RunHandler(this, [this] {
        // A cancelled dialog leaves the path already in the box untouched.
        if (interaction_.ExecuteFileDialog(this, OpenDialog1)) {
            txtInputFile->setText(OpenDialog1.fileName);
        }
    });
}

void TForm1::btnConvertClick() {
    RunHandler(this, [this] { Convert(); });
}

void TForm1::Convert() {
    SaveDialog1.title = kSaveDialogTitle;
    const QString inputPath = txtInputFile->text();
    const ConversionOptions options = ReadOptions();
    // Set anew on each run, so the proposed name follows the current input and format, not the
    // output chosen last time.
    SaveDialog1.fileName = QFile::decodeName(
        DefaultOutputFileName(QFile::encodeName(inputPath).toStdString(), options.format).c_str());
    if (!interaction_.ExecuteFileDialog(this, SaveDialog1)) {
        return;
    }
    const QString outputPath = SaveDialog1.fileName;
    {
        // The block ends before the message box opens, so the question appears with the normal
        // cursor.
        BusyCursor busy;
        // Errors go on to the application's handler, which shows them.
        ConvertFile(NativePath(inputPath), NativePath(outputPath), options);
    }
    const MessageBoxRequest converted{kConvertedText, kConvertedCaption, QMessageBox::Information,
                                      QMessageBox::Yes | QMessageBox::No};
    if (interaction_.ShowMessage(this, converted) == QMessageBox::Yes) {
        interaction_.OpenWithDesktop(QUrl::fromLocalFile(outputPath));
    }
}

void TForm1::btnInfo1Click() {
    RunHandler(this, [this] {
        const MessageBoxRequest about{AboutText(), AboutCaption(), QMessageBox::Information,
                                      QMessageBox::Yes | QMessageBox::No};
        if (interaction_.ShowMessage(this, about) == QMessageBox::Yes) {
            interaction_.OpenWithDesktop(QUrl(QString::fromUtf8(AboutSiteUrl)));
        }
    });
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored; only a show made by the program runs FormShow.
    if (event->spontaneous()) {
        return;
    }
    FormShow();
    // Centred on the first show only, so a window the user has moved stays there when shown again.
    // The frame's size counts the title bar and borders too.
    if (!placed_) {
        placed_ = true;
        move(CentredTopLeft(screen()->virtualGeometry(), frameGeometry().size()));
    }
}

bool TForm1::focusNextPrevChild(bool next) {
    if (QWidget* target = NextTabStop(this, focusWidget(), next)) {
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    // True even without a target: Qt then takes the Tab key as handled and the focus stays where
    // it is.
    return true;
}

// Qt delivers the drop only if the drag was accepted here, so data without a local file is refused
// from the start.
void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFilePath(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    const QString path = DroppedFilePath(event->mimeData());
    if (path.isEmpty()) {
        return;
    }
    txtInputFile->setText(path);
    // Copy, so that the source never deletes a file it offered to move.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

}  // namespace tarnwell
