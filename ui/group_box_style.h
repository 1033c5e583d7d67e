#pragma once

#include <QProxyStyle>

namespace tarnwell::ui {

// Draws a group box with its frame line through the middle of its title, the title on a gap
// in the line, so that controls placed just below the title stay clear of the frame. Every
// other element is left to the application's style.
class GroupBoxStyle : public QProxyStyle {
    Q_OBJECT

  public:
    // How far the title stands in from the group box's left edge.
    static constexpr int kTitleIndent = 8;
    static constexpr int kTitlePadding = 2;

    GroupBoxStyle();

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
};

}  // namespace tarnwell::ui
