#pragma once
#include <functional>

class QUrl;
class QWidget;

namespace yc {

// Where a web view sends an address it does not show itself: the default browser.
using OpenElsewhere = std::function<void(const QUrl& address)>;

// The web engine, in a module of its own that the program loads once its first
// window has been painted. Linked into the program, the engine would set up
// OpenGL as the application starts, which takes longer than painting the window.
class WebEngine {
public:
    virtual ~WebEngine() = default;

    // A web view inside `parent`, on a page of the engine's one profile, which
    // keeps nothing on disk and fetches nothing from the network. The view stays
    // on the page `load` gives it and runs no script there: a link to another
    // web page, or one that asks for a window, goes to `openElsewhere`.
    // `loadFinished` hears of each load the view ends.
    virtual QWidget* makeView(QWidget& parent, std::function<void(bool ok)> loadFinished,
                              OpenElsewhere openElsewhere) = 0;
    // `view` is one this engine made; `url` becomes the one page it shows.
    virtual void load(QWidget& view, const QUrl& url) = 0;
};

// The module's entry point: a new engine, which must outlive the views it makes.
using MakeWebEngine = WebEngine*();
inline constexpr char MakeWebEngineSymbol[] = "yc_make_web_engine";
// The module's file, beside the program.
inline constexpr char WebEngineModuleName[] = "yanchuan-web.so";

} // namespace yc
