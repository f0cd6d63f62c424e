#pragma once
#include "platform/qt/web_engine.h"

#include <QUrl>
#include <QWidget>

#include <functional>

namespace yc {

// The web engine, loaded on first use; null when it cannot be loaded.
using WebEngineSource = std::function<WebEngine*()>;

// The place of a web view in its window. Starting the web engine takes most of a
// second, so the view is made only after the window has first been painted; until
// then the place shows the page's white, and an address written waits for the view.
// The view shows that address alone; links elsewhere go to `openElsewhere`.
class WebViewHost : public QWidget {
    Q_OBJECT

public:
    WebViewHost(WebEngineSource engine, OpenElsewhere openElsewhere, QWidget* parent);

    // Loads at once when the view is there, else as soon as it is.
    void setUrl(const QUrl& url);
    // Null until the window has been painted, or when the engine is missing.
    QWidget* view() const { return view_; }

signals:
    // The view's page has loaded, or failed to.
    void loadFinished(bool ok);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void start();

    WebEngineSource engineSource_;
    OpenElsewhere openElsewhere_;
    WebEngine* engine_ = nullptr;
    QWidget* view_ = nullptr;
    QUrl url_;
    bool startQueued_ = false;
};

} // namespace yc
