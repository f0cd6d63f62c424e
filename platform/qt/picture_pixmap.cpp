/*
 * Draws named SVG pictures into transparent pixmaps, at a given size or at the SVG's own default
 * size. Both overloads load the data into a QSvgRenderer and share render.
 */
#include "platform/qt/picture_pixmap.h"

#include "forms/pictures.h"

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>

namespace yc {
namespace {

QByteArray svgOf(const std::string& name)
{
    const std::string_view svg = forms::pictureSvg(name);
    return QByteArray(svg.data(), static_cast<qsizetype>(svg.size()));
}

QPixmap render(QSvgRenderer& renderer, QSize size)
{
    QPixmap pixmap(size);
    // A new QPixmap holds undefined pixels, which would show wherever the picture draws nothing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

} // namespace

QPixmap picturePixmap(const std::string& name, QSize size)
{
    QSvgRenderer renderer(svgOf(name));
    // A size with no area, such as 0 by 16, gives a null pixmap too.
    if (!renderer.isValid() || size.isEmpty())
        return {};
    return render(renderer, size);
}

QPixmap picturePixmap(const std::string& name)
{
    QSvgRenderer renderer(svgOf(name));
    if (!renderer.isValid())
        return {};
    return render(renderer, renderer.defaultSize());
}

} // namespace yc
