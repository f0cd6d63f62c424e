#include "platform/qt/engine_notices.h"

#include <QLoggingCategory>
#include <QString>

#include <cstring>

namespace yc {
namespace {

// What the engine says when it is started after the application: its advice
// on how to start it first, which the program does not follow.
constexpr const char* LateStartNotices[] = {
    "Qt WebEngine seems to be initialized from a plugin.",
    "QtWebEngineQuick::initialize() called with QCoreApplication object already created",
    "Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created.",
};

QtMessageHandler next = nullptr;

bool EngineNotice(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The engine's own categories (its set-up report among them) at their
    // lowest levels; its warnings and errors still come through.
    const char* category = context.category ? context.category : "";
    if ((type == QtInfoMsg || type == QtDebugMsg) && std::strncmp(category, "qt.webengine", 12) == 0)
        return true;
    if (type != QtWarningMsg)
        return false;
    for (const char* notice : LateStartNotices)
        if (message.startsWith(QLatin1String(notice)))
            return true;
    return false;
}

void PassOnAllButEngineNotices(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!EngineNotice(type, context, message))
        next(type, context, message);
}

} // namespace

void KeepBackEngineNotices()
{
    next = qInstallMessageHandler(&PassOnAllButEngineNotices);
}

} // namespace yc
