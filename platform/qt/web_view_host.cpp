#include "platform/qt/web_view_host.h"

#include "platform/qt/web_engine.h"

#include <QTimer>
#include <QVBoxLayout>

namespace yc {

WebViewHost::WebViewHost(WebEngineSource engine, OpenElsewhere openElsewhere, QWidget* parent)
    : QWidget(parent), engineSource_(std::move(engine)), openElsewhere_(std::move(openElsewhere))
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void WebViewHost::setUrl(const QUrl& url)
{
    url_ = url;
    if (view_)
        engine_->load(*view_, url_);
}

void WebViewHost::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (startQueued_)
        return;
    // Stays set even when start() gets no engine, so later repaints do not try again and the
    // widget stays white.
    startQueued_ = true;
    // After this paint has reached the screen.
    QTimer::singleShot(0, this, &WebViewHost::start);
}

void WebViewHost::start()
{
    engine_ = engineSource_();
    if (!engine_)
        return;
    view_ = engine_->makeView(*this, [this](bool ok) { emit loadFinished(ok); }, openElsewhere_);
    layout()->addWidget(view_);
    view_->show();
    if (!url_.isEmpty())
        engine_->load(*view_, url_);
}

} // namespace yc
