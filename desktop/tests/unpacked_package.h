#pragma once
// The built package unpacked into a fresh folder, as `dpkg -x` installs it into a
// root of its own, and the commands the tests run on it.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace yc::packagetest {

// The command's standard output, or nothing when it could not run or failed.
inline std::optional<QString> Output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

class UnpackedPackage {
public:
    UnpackedPackage()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "yanchuan-root-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data()) ? pattern : std::string{};
        // Others (the user the program runs as) go through it as through "/".
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                                std::filesystem::perms::others_exec);
        unpacked_ = Output(QStringLiteral("dpkg"), {QStringLiteral("-x"), QStringLiteral(YC_PACKAGE),
                                                   QString::fromStdString(root_.string())})
                        .has_value();
    }
    ~UnpackedPackage() { std::filesystem::remove_all(root_); }
    UnpackedPackage(const UnpackedPackage&) = delete;
    UnpackedPackage& operator=(const UnpackedPackage&) = delete;

    bool unpacked() const { return unpacked_; }
    const std::filesystem::path& root() const { return root_; }
    // A path of the package ("/usr/bin/yanchuan") where it was unpacked.
    std::filesystem::path operator/(const std::string& packagePath) const { return root_ / packagePath.substr(1); }

private:
    std::filesystem::path root_;
    bool unpacked_ = false;
};

} // namespace yc::packagetest
