#include "platform/qt/wrapped_label.h"

#include <QFontInfo>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace yc {
namespace {

// The text's paragraphs broken into lines of the label's width in `face`.
std::vector<std::unique_ptr<QTextLayout>> layOut(const QString& text, const QFont& face, Qt::Alignment alignment,
                                                 int width, QPaintDevice* device)
{
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        auto layout = std::make_unique<QTextLayout>(paragraph, face, device);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine())
            line.setLineWidth(width);
        layout->endLayout();
        paragraphs.push_back(std::move(layout));
    }
    return paragraphs;
}

int lineCount(const std::vector<std::unique_ptr<QTextLayout>>& paragraphs)
{
    int lines = 0;
    for (const auto& layout : paragraphs)
        lines += layout->lineCount();
    return lines;
}

} // namespace

WrappedLabel::WrappedLabel(QWidget* parent) : QLabel(parent)
{
    setWordWrap(true);
}

void WrappedLabel::paintEvent(QPaintEvent*)
{
    // Lines a quarter of the character height apart; a text that would run past the
    // bottom of its box is set closer, down to no gap, and only then in a smaller
    // face. The bottom row stays free, as it does beneath a single line.
    constexpr int SmallestPixelSize = 9;
    const int room = height() - 1;
    QFont face = font();
    int pixelSize = QFontInfo(face).pixelSize();
    auto paragraphs = layOut(text(), face, alignment(), width(), this);
    while (lineCount(paragraphs) * pixelSize > room && pixelSize > SmallestPixelSize) {
        face.setPixelSize(--pixelSize);
        paragraphs = layOut(text(), face, alignment(), width(), this);
    }
    const int lines = std::max(1, lineCount(paragraphs));
    const qreal pitch = lines == 1 ? pixelSize : std::min<qreal>(pixelSize * 1.25, qreal(room - pixelSize) / (lines - 1));
    const qreal block = pitch * (lines - 1) + pixelSize;
    qreal top = alignment() & Qt::AlignVCenter ? (room - block) / 2 : 0;

    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    for (const auto& layout : paragraphs) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            // A Chinese character's ink reaches about 0.86 of the size above the
            // baseline: the baseline is set so that each line's ink starts at its top.
            QTextLine line = layout->lineAt(i);
            line.setPosition(QPointF(0, top + pixelSize * 0.86 - line.ascent()));
            top += pitch;
        }
        layout->draw(&painter, QPointF(0, 0));
    }
}

} // namespace yc
