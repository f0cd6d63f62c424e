#pragma once
#include <QObject>

#include <functional>

namespace yc {

// Turns a close request on a window (its title bar's close button, the window
// manager) into the runtime's own destruction of that window.
class CloseRequest : public QObject {
public:
    CloseRequest(QWidget* window, std::function<void()> destroy);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> destroy_;
};

} // namespace yc
