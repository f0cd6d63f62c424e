#include "platform/qt/qt_application.h"

#include "platform/qt/light_palette.h"
#include "platform/qt/window_accessibility.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <unistd.h>

namespace yc {
namespace {

std::vector<std::string> applicationArguments()
{
    std::vector<std::string> args{"yanchuan", "--webEngineArgs",
                                  // The panel shows a page that ships inside the program:
                                  // Chromium has no business on the network besides it.
                                  "--disable-background-networking", "--disable-component-update",
                                  "--disable-domain-reliability", "--disable-sync", "--no-pings",
                                  "--disable-breakpad", "--dns-prefetch-disable",
                                  // A plain page; software drawing also works on a virtual display.
                                  "--disable-gpu"};
    // Chromium refuses to start its sandbox as root.
    if (geteuid() == 0)
        args.push_back("--no-sandbox");
    return args;
}

} // namespace

QtApplication::QtApplication() : arguments_(applicationArguments())
{
    for (std::string& a : arguments_)
        argv_.push_back(a.data());
    argv_.push_back(nullptr);
    argc_ = static_cast<int>(arguments_.size());

    // Qt WebEngine builds the page's accessibility tree on Linux only when told
    // to by this variable; the tree is built only while assistive technology
    // listens. The engine's helper processes inherit it.
    qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    application_ = std::make_unique<QApplication>(argc_, argv_.data());
    // After the application has installed its own, which would come first otherwise;
    // before any window.
    InstallWindowAccessibility();
    // Windows come and go (the password windows); only the runtime decides when the
    // program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setApplicationName(QStringLiteral("yanchuan"));
    QCoreApplication::setApplicationVersion(QStringLiteral(YC_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(YC_APP_ID));
    // The layouts are drawn to the pixel in this style and these colours; a
    // desktop's theme may bring others.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(LightPalette());
    // A Chinese program: Qt's own dialogs and buttons, and the web panel's menu,
    // speak Chinese whatever the system's language. Without the catalogues they
    // stay in English.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    for (const QString& catalogue : {QStringLiteral("qtbase"), QStringLiteral("qtwebengine")}) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(chinese, catalogue, QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            continue;
        QCoreApplication::installTranslator(translator.get());
        translators_.push_back(std::move(translator));
    }
}

QtApplication::~QtApplication() = default;

} // namespace yc
