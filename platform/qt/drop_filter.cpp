/*
 * Intercepts drag and drop events that carry local files and asks the widget's window, through
 * answer_, what to do with them. Enter and move events are only accepted or refused; the paths go
 * to dropped_ on the final drop alone.
 */
#include "platform/qt/drop_filter.h"

#include "platform/qt/qt_text.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace yc {
namespace {

std::vector<Text> localPaths(const QMimeData* mime)
{
    std::vector<Text> paths;
    if (!mime || !mime->hasUrls())
        return paths;
    // A URL that is not a local file, or a path no Text can hold, is left out while the others
    // still count.
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            if (std::optional<Text> path = pathFromQString(url.toLocalFile()))
                paths.push_back(std::move(*path));
    return paths;
}

} // namespace

DropFilter::DropFilter(std::function<DropAnswer(QWidget*)> answer,
                       std::function<void(QWidget*, std::vector<Text>)> dropped)
    : answer_(std::move(answer)), dropped_(std::move(dropped))
{
}

bool DropFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Qt's drag enter and drag move events derive from QDropEvent, so one cast serves the three
    // types.
    auto* drop = static_cast<QDropEvent*>(event);
    std::vector<Text> paths = localPaths(drop->mimeData());
    if (!widget || paths.empty())
        return false;
    QWidget* window = widget->window();
    switch (answer_(window)) {
    case DropAnswer::PassOn:
        return false;
    case DropAnswer::Refuse:
        drop->ignore();
        return true;
    case DropAnswer::Take:
        break;
    }
    drop->acceptProposedAction();
    if (type == QEvent::Drop)
        dropped_(window, std::move(paths));
    return true;
}

} // namespace yc
