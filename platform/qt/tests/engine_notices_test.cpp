/*
 * Puts a recording handler in place, lets KeepBackEngineNotices filter on top of it, sends
 * messages through Qt's logging and compares what still reaches the recorder. The recorder has to
 * go in first, since the filter hands on to whatever handler it finds. The text, severity and
 * category of a message all play a part in the cases chosen.
 */
#include "platform/qt/engine_notices.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yc {
namespace {

// A message handler is a plain function pointer and can carry no state, so what Record sees is
// kept here.
std::vector<std::string> written;

void Record(QtMsgType, const QMessageLogContext&, const QString& message)
{
    written.push_back(message.toStdString());
}

// With QtInfoMsg as threshold the info lines below are enabled, so a line missing from the result
// was held back by the filter and not by its category.
Q_LOGGING_CATEGORY(webEngineContext, "qt.webenginecontext", QtInfoMsg)
Q_LOGGING_CATEGORY(webEngineOther, "qt.webengine.compositor", QtInfoMsg)
Q_LOGGING_CATEGORY(qpa, "qt.qpa.xcb", QtInfoMsg)

// The notices of a late start and the set-up report go; the engine's own
// warnings, and everything else Qt says, still reach whatever wrote before.
TEST(EngineNotices, OnlyTheLateStartNoticesAndTheSetUpReportAreKeptBack)
{
    qInstallMessageHandler(&Record);
    KeepBackEngineNotices();
    qWarning("Qt WebEngine seems to be initialized from a plugin. Please set Qt::AA_ShareOpenGLContexts");
    qWarning("QtWebEngineQuick::initialize() called with QCoreApplication object already created and should be call "
             "before.");
    qWarning("Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created.");
    qCInfo(webEngineContext, "\n\nGL Type: disabled\nSurface Type: OpenGL");
    // Info from this engine category is dropped too, while the info from qt.qpa.xcb below gets
    // through.
    qCInfo(webEngineOther, "compositor started");
    qCWarning(webEngineContext, "Could not find the web engine's helper process");
    qWarning("QStandardPaths: XDG_RUNTIME_DIR not set");
    qCInfo(qpa, "an input method");
    // The same text as the dropped warning above, but critical: it must pass.
    qCritical("Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created.");
    // Null brings back Qt's default handler, so later tests do not write into the list.
    qInstallMessageHandler(nullptr);
    EXPECT_EQ(written, (std::vector<std::string>{"Could not find the web engine's helper process",
                                                 "QStandardPaths: XDG_RUNTIME_DIR not set", "an input method",
                                                 "Attribute Qt::AA_ShareOpenGLContexts must be set before "
                                                 "QCoreApplication is created."}));
}

} // namespace
} // namespace yc
