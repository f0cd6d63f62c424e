#pragma once
#include <QAbstractButton>
#include <QPixmap>

namespace yc {

// A flat button that is nothing but its picture, drawn at the button's size,
// with a focus frame when Tab has brought the focus there.
class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    ImageButton(QPixmap picture, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

} // namespace yc
