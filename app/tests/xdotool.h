#pragma once
// Drives the X display as a person would, through xdotool.
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace yc {

// xdotool's answer, or nothing when it failed.
inline std::optional<QString> xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// Where an X window's top left corner lies on the screen.
inline std::optional<QPoint> windowPosition(const QString& windowId)
{
    const auto geometry = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windowId});
    if (!geometry)
        return std::nullopt;
    QPoint at;
    for (const QString& line : geometry->split('\n')) {
        if (line.startsWith(QStringLiteral("X=")))
            at.setX(line.mid(2).toInt());
        if (line.startsWith(QStringLiteral("Y=")))
            at.setY(line.mid(2).toInt());
    }
    return at;
}

} // namespace yc
