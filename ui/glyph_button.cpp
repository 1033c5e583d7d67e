#include "ui/glyph_button.h"

#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <cmath>

namespace tarnwell::ui {

namespace {

int devicePixels(qreal logical, qreal ratio) {
    return static_cast<int>(std::lround(logical * ratio));
}

}  // namespace

GlyphButton::GlyphButton(QWidget* parent) : QPushButton(parent) {}

void GlyphButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);

    // Frame, background and focus as the style draws them, without the style's label.
    QStyleOptionButton frame;
    initStyleOption(&frame);
    frame.text.clear();
    frame.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, frame);

    // Positions are worked out in whole device pixels, so that the glyph's pixels meet the
    // screen's, and then drawn in logical units.
    const qreal ratio = devicePixelRatioF();
    const int deviceHeight = devicePixels(height(), ratio);
    const int margin = devicePixels(kGlyphMargin, ratio);
    int captionLeft = margin;

    if (!icon().isNull()) {
        const int glyphSize = devicePixels(kGlyphSize, ratio);
        const QPixmap glyph = icon().pixmap(QSize(kGlyphSize, kGlyphSize), ratio,
                                            isEnabled() ? QIcon::Normal : QIcon::Disabled);
        const int glyphTop = (deviceHeight - glyphSize) / 2;
        painter.drawPixmap(
            QRectF(margin / ratio, glyphTop / ratio, glyphSize / ratio, glyphSize / ratio), glyph,
            QRectF(glyph.rect()));
        captionLeft = margin + glyphSize + devicePixels(kGlyphSpacing, ratio);
    }

    const QRectF captionArea(captionLeft / ratio, 0, width() - captionLeft / ratio, height());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const int mnemonic = style()->styleHint(QStyle::SH_UnderlineShortcut, &frame, this)
                             ? Qt::TextShowMnemonic
                             : Qt::TextHideMnemonic;
    painter.drawText(captionArea, Qt::AlignLeft | Qt::AlignVCenter | mnemonic, text());
}

}  // namespace tarnwell::ui
