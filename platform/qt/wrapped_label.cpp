#include "platform/qt/wrapped_label.h"

#include <QFontInfo>
#include <QPainter>
#include <QTextLayout>

namespace yc {

WrappedLabel::WrappedLabel(QWidget* parent) : QLabel(parent)
{
    setWordWrap(true);
}

void WrappedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // A quarter of the character height between lines.
    const qreal pitch = QFontInfo(font()).pixelSize() * 1.25;
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal top = 0;
    for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font(), this);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width());
            line.setPosition(QPointF(0, top));
            top += pitch;
        }
        layout.endLayout();
        layout.draw(&painter, QPointF(0, 0));
    }
}

} // namespace yc
