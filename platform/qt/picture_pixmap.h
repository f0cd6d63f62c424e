#pragma once
#include <QPixmap>
#include <QSize>

#include <string>

namespace yc {

// The named picture of forms/ drawn at `size`; a null pixmap when there is none.
QPixmap picturePixmap(const std::string& name, QSize size);
// The named picture at its own size.
QPixmap picturePixmap(const std::string& name);

} // namespace yc
