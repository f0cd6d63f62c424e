#pragma once
#include "platform/text.h"

#include <QObject>

#include <functional>
#include <vector>

class QWidget;

namespace yc {

// What a window says to files dragged onto it: a window of someone else's (Qt's
// file dialog) lets its widgets answer, one of ours takes them as one drop or
// refuses them.
enum class DropAnswer { PassOn, Take, Refuse };

// Catches files and folders dragged onto any widget of a window, before a child
// such as an edit box or the web view takes them as text or a page to show, and
// hands them to the window as one drop. Drags of anything else pass untouched.
class DropFilter : public QObject {
public:
    // `answer`: what the window says to a drop now. `dropped`: the local paths
    // of a drop it took, in the order they came.
    DropFilter(std::function<DropAnswer(QWidget* window)> answer,
               std::function<void(QWidget* window, std::vector<Text> paths)> dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<DropAnswer(QWidget*)> answer_;
    std::function<void(QWidget*, std::vector<Text>)> dropped_;
};

} // namespace yc
