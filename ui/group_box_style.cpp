/*
 * Draws a group box as a thin rounded frame with the title set into its top edge, and leaves other
 * controls to the base style. subControlRect derives the rectangles from the font, and
 * drawComplexControl asks it for them, so layout and painting agree.
 */
#include "ui/group_box_style.h"

#include <QPainter>
#include <QStyleOptionGroupBox>

namespace tarnwell::ui {

GroupBoxStyle::GroupBoxStyle() : QProxyStyle(nullptr) {}

QRect GroupBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                    SubControl part, const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || box == nullptr) {
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
    const int titleHeight = box->fontMetrics.height();
    const QRect& all = box->rect;
    switch (part) {
        case SC_GroupBoxFrame:
            // The top edge runs through the title's middle: a title 14 pixels high puts it 7
            // pixels down.
            return all.adjusted(0, titleHeight / 2, 0, 0);
        case SC_GroupBoxLabel:
            return {
                all.left() + kTitleIndent, all.top(),
                box->fontMetrics.size(Qt::TextShowMnemonic, box->text).width() + 2 * kTitlePadding,
                titleHeight};
        case SC_GroupBoxContents:
            return all.adjusted(2, titleHeight, -2, -2);
        default:
            return QProxyStyle::subControlRect(control, option, part, widget);
    }
}

void GroupBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || box == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect frame = subControlRect(control, option, SC_GroupBoxFrame, widget);
    const QRect title = subControlRect(control, option, SC_GroupBoxLabel, widget);

    painter->save();
    QRegion outsideTitle(box->rect);
    // Without text the label rectangle still has its padding's width, which would cut a gap into
    // the line.
    if (!box->text.isEmpty()) {
        outsideTitle -= title;
    }
    painter->setClipRegion(outsideTitle);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(box->palette.color(QPalette::Mid));
    painter->setBrush(Qt::NoBrush);
    // Half a pixel inwards puts a one-pixel line on whole pixels, so antialiasing does not blur
    // its straight edges.
    painter->drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    // Lifts the clip before the title is drawn, as it shuts out exactly that area.
    painter->restore();

    drawItemText(painter, title.adjusted(kTitlePadding, 0, -kTitlePadding, 0),
                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, box->palette,
                 box->state & State_Enabled, box->text, QPalette::WindowText);
}

}  // namespace tarnwell::ui
