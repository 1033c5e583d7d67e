#pragma once

#include <QWidget>

#include "core/conversion_options.h"
#include "ui/image_list.h"
#include "ui/user_interaction.h"
#include "ui_Unit1.h"

namespace tarnwell {

// The main window. Its controls, their properties and the handlers they call are described
// in Unit1.ui; the controls are public fields and hold all of the program's state.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

  public:
    explicit TForm1(UserInteraction& interaction, QWidget* parent = nullptr);

    // The options as the controls show them.
    ConversionOptions ReadOptions() const;

    FileDialog OpenDialog1{FileDialog::Kind::Open};
    FileDialog SaveDialog1{FileDialog::Kind::Save};
    // 0: folder (Browse), 1: information sign (About), 2: gear with play triangle (Convert).
    const ImageList il16;
    // The gear with play triangle at 24 by 24.
    const ImageList il24;

  public slots:
    // Virtual so that a test can see when and in which order the handlers run.
    virtual void FormShow();
    virtual void chkCustomStringClick();
    virtual void rbHexClick();
    virtual void rbDecClick();
    virtual void rbCByteArrayClick();
    virtual void btnBrowseFileClick();
    virtual void btnConvertClick();
    virtual void btnInfo1Click();

  protected:
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // The work of btnConvertClick; its errors go to the application's error handler.
    void Convert();

    UserInteraction& interaction_;
    bool placed_ = false;
};

}  // namespace tarnwell
