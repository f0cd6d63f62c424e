// The web engine module: the only code of the program that links Qt WebEngine.
#include "platform/qt/web_engine.h"

#include <QQuickWindow>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <memory>
#include <type_traits>

namespace yc {
namespace {

// Only web addresses go to the browser: the engine's own (view-source:, the
// page's qrc:) are nothing it could show.
void handOn(const OpenElsewhere& openElsewhere, const QUrl& url)
{
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        openElsewhere(url);
}

// The page of a window a link or a script asked for: its first address goes to
// the browser, and the page goes away.
class ElsewherePage : public QWebEnginePage {
public:
    ElsewherePage(QWebEngineProfile* profile, OpenElsewhere openElsewhere, QObject* parent)
        : QWebEnginePage(profile, parent), openElsewhere_(std::move(openElsewhere))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        if (!handedOn_) {
            handedOn_ = true;
            handOn(openElsewhere_, url);
            deleteLater();
        }
        return false;
    }

private:
    OpenElsewhere openElsewhere_;
    bool handedOn_ = false;
};

// The panel's page: it shows the address it was given and no other. A link
// the user follows elsewhere opens in the browser; nothing else moves it.
class PanelPage : public QWebEnginePage {
public:
    PanelPage(QWebEngineProfile* profile, OpenElsewhere openElsewhere, QObject* parent)
        : QWebEnginePage(profile, parent), openElsewhere_(std::move(openElsewhere))
    {
        // The shipped page needs none, and a page without scripts cannot move itself.
        settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        setBackgroundColor(Qt::white);
    }
    void StayOn(const QUrl& url) { own_ = url; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (url.adjusted(QUrl::RemoveFragment) == own_.adjusted(QUrl::RemoveFragment))
            return true;
        if (type == NavigationTypeLinkClicked && isMainFrame)
            handOn(openElsewhere_, url);
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override
    {
        return new ElsewherePage(profile(), openElsewhere_, this);
    }

private:
    OpenElsewhere openElsewhere_;
    QUrl own_;
};

// Nothing from the network reaches the panel: its page and what the page
// shows ship inside the program.
class LocalOnly : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QString scheme = info.requestUrl().scheme();
        info.block(scheme != QLatin1String("qrc") && scheme != QLatin1String("data"));
    }
};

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
        profile_->setUrlRequestInterceptor(&localOnly_);
    }

    QWidget* makeView(QWidget& parent, std::function<void(bool ok)> loadFinished, OpenElsewhere openElsewhere) override
    {
        auto* view = new QWebEngineView(&parent);
        // Given before the view is shown: a view without a page makes one of the
        // default profile, which keeps its data on disk.
        view->setPage(new PanelPage(profile_.get(), std::move(openElsewhere), view));
        QObject::connect(view, &QWebEngineView::loadFinished, view, std::move(loadFinished));
        return view;
    }

    void load(QWidget& view, const QUrl& url) override
    {
        auto& webView = static_cast<QWebEngineView&>(view);
        static_cast<PanelPage*>(webView.page())->StayOn(url);
        webView.setUrl(url);
    }

private:
    LocalOnly localOnly_;  // outlives the profile, which holds it
    std::unique_ptr<QWebEngineProfile> profile_;
};

} // namespace
} // namespace yc

extern "C" Q_DECL_EXPORT yc::WebEngine* yc_make_web_engine()
{
    static_assert(std::is_same_v<decltype(yc_make_web_engine), yc::MakeWebEngine>);
    return new yc::QtWebEngine;
}
