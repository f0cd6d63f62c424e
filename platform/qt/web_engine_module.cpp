// The web engine module: the only code of the program that links Qt WebEngine.
#include "platform/qt/web_engine.h"

#include <QQuickWindow>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>
#include <type_traits>

namespace yc {
namespace {

class QtWebEngine : public WebEngine {
public:
    QtWebEngine()
    {
        // Chromium draws in software here (--disable-gpu). The scene graph's software
        // renderer puts its frames on screen as they are; an OpenGL one would switch
        // the painted window to OpenGL composition, which recreates the window: it
        // blinks and loses the keyboard focus.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        // The engine wants a shared OpenGL context all the same. Linked into the
        // program, the engine would make it before the application's first window;
        // loaded late, it is made here. Qt WebEngine notes on standard error that it
        // was loaded after the application started: that is the point.
        QtWebEngineQuick::initialize();
        // Without a storage name the profile keeps nothing on disk. Making it starts
        // the engine.
        profile_ = std::make_unique<QWebEngineProfile>();
    }

    QWidget* makeView(QWidget& parent, std::function<void(bool ok)> loadFinished) override
    {
        auto* view = new QWebEngineView(&parent);
        // Given before the view is shown: a view without a page makes one of the
        // default profile, which keeps its data on disk.
        view->setPage(new QWebEnginePage(profile_.get(), view));
        view->page()->setBackgroundColor(Qt::white);
        QObject::connect(view, &QWebEngineView::loadFinished, view, std::move(loadFinished));
        return view;
    }

    void load(QWidget& view, const QUrl& url) override { static_cast<QWebEngineView&>(view).setUrl(url); }

private:
    std::unique_ptr<QWebEngineProfile> profile_;
};

} // namespace
} // namespace yc

extern "C" Q_DECL_EXPORT yc::WebEngine* yc_make_web_engine()
{
    static_assert(std::is_same_v<decltype(yc_make_web_engine), yc::MakeWebEngine>);
    return new yc::QtWebEngine;
}
