// What the Debian package holds and how the desktop reads it.
#include "unpacked_package.h"

#include <QMimeDatabase>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace yc {
namespace {

using packagetest::Output;
using packagetest::UnpackedPackage;

// Checks the built package from three sides: its control fields as dpkg-deb reports them, the
// files it unpacks to, and the type that Qt's MIME database gives to files when it reads the
// package's own description. The tests that need files each unpack a copy of their own and assert
// that this worked before they use a path. A field that cannot be read comes back empty, so the
// comparison with the expected text fails.
QString Field(const char* name)
{
    return Output(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), QStringLiteral(YC_PACKAGE), QString::fromUtf8(name)})
        .value_or(QString())
        .trimmed();
}

// A missing file reads as an empty string, so a search for text in it finds nothing and the
// expectation fails.
std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Package, IsNamedAndVersionedAndPullsInWhatTheProgramRunsOn)
{
    // The version also stands in the field below and in the output of --version checked further
    // down; the three change together.
    EXPECT_TRUE(std::filesystem::path(YC_PACKAGE).filename() == "yanchuan_1.2.0.0_amd64.deb");
    EXPECT_EQ(Field("Package"), QStringLiteral("yanchuan"));
    EXPECT_EQ(Field("Version"), QStringLiteral("1.2.0.0"));
    const QString depends = Field("Depends");
    // The name must be followed by a space, a comma or the end, so that a longer name does not
    // pass for it: "libssl3 (>= 3.0)" counts for libssl3, "libssl3t64" does not.
    for (const char* package : {"libqt6widgets6", "libqt6webenginewidgets6", "libqt6webenginecore6-bin", "libssl3",
                                "libudev1", "qt6-qpa-plugins", "qt6-translations-l10n"})
        EXPECT_TRUE(depends.contains(QString::fromUtf8(package) + QStringLiteral(" ")) ||
                    depends.contains(QString::fromUtf8(package) + QStringLiteral(",")) ||
                    depends.endsWith(QString::fromUtf8(package)))
            << package << " in " << depends.toStdString();
}

TEST(Package, InstallsEveryPieceOfTheDesktopApplication)
{
    UnpackedPackage package;
    ASSERT_TRUE(package.unpacked());
    // The loop expects instead of asserting, so one run names every path that is absent.
    for (const char* path : {"/usr/bin/yanchuan", "/usr/bin/yanchuan-file",
                             "/usr/lib/x86_64-linux-gnu/yanchuan/yanchuan-web.so",
                             "/usr/share/applications/cn.yanchuan_soft.yanchuan.desktop",
                             "/usr/share/icons/hicolor/scalable/apps/cn.yanchuan_soft.yanchuan.svg",
                             "/usr/share/metainfo/cn.yanchuan_soft.yanchuan.metainfo.xml",
                             "/usr/share/mime/packages/yanchuan.xml", "/usr/share/man/man1/yanchuan.1.gz",
                             "/usr/share/man/man1/yanchuan-file.1.gz", "/usr/share/doc/yanchuan/copyright",
                             "/usr/share/doc/yanchuan/changelog.gz", "/usr/share/lintian/overrides/yanchuan",
                             "/usr/share/bash-completion/completions/yanchuan-file",
                             "/usr/share/yanchuan/ovlas.DAT"})
        EXPECT_TRUE(std::filesystem::is_regular_file(package / path)) << path;
    // Nothing is delivered beside the program: an installed program writes there never.
    EXPECT_FALSE(std::filesystem::exists(package / "/usr/bin/ovlas.DAT"));
    EXPECT_NE(FileText(package / "/usr/share/yanchuan/ovlas.DAT").find("$pbkdf2-sha256$"), std::string::npos);

    // The newlines on both sides make each entry match a whole line; without the leading one,
    // "Name=" could also be found inside "GenericName=".
    const std::string entry = FileText(package / "/usr/share/applications/cn.yanchuan_soft.yanchuan.desktop");
    for (const char* line : {"\nName=砚川加密\n", "\nGenericName=File Encryption\n", "\nExec=yanchuan %f\n",
                             "\nMimeType=application/x-yanchuan-protected;\n", "\nIcon=cn.yanchuan_soft.yanchuan\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    const std::string metainfo = FileText(package / "/usr/share/metainfo/cn.yanchuan_soft.yanchuan.metainfo.xml");
    EXPECT_NE(metainfo.find("<screenshot type=\"default\">"), std::string::npos);
    EXPECT_NE(metainfo.find("<description>"), std::string::npos);

    // The program runs straight from the unpacked folder. Output keeps the final newline, so the
    // expected text has one too, and a failed run gives no value and so cannot be equal.
    const auto version = Output(QString::fromStdString((package / "/usr/bin/yanchuan-file").string()),
                                {QStringLiteral("--version")});
    EXPECT_EQ(version, QStringLiteral("1.2.0.0\n"));
    // With -l, man formats this very file instead of searching the installed pages, and cat as the
    // pager keeps it from waiting for a key.
    const auto manual = Output(QStringLiteral("man"), {QStringLiteral("-l"), QStringLiteral("-P"), QStringLiteral("cat"),
                                                       QString::fromStdString((package / "/usr/share/man/man1/yanchuan-file.1.gz").string())});
    ASSERT_TRUE(manual.has_value());
    EXPECT_TRUE(manual->contains(QStringLiteral("--usb-key")));
}

// An encrypted file keeps its source's name; the desktop tells it by its signature.
TEST(Package, TheMimeTypeKnowsAProtectedFileByItsSignature)
{
    UnpackedPackage package;
    ASSERT_TRUE(package.unpacked());
    // Neither name has an extension, so the name gives no hint and the content has to decide. Both
    // files lie in the unpacked root and go with it.
    const std::filesystem::path sealed = package.root() / "季度报告";
    const std::filesystem::path plain = package.root() / "笔记";
    std::filesystem::copy_file(YC_PROTECTED_SAMPLE, sealed);
    std::ofstream(plain) << "just words\n";
    // The package's own share folder is the only one the database reads.
    ::setenv("XDG_DATA_DIRS", (package.root() / "usr/share").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (package.root() / "no-user-data").c_str(), 1);
    // Created after the variables are set, since they decide which folders it searches.
    QMimeDatabase mime;
    EXPECT_EQ(mime.mimeTypeForFile(QString::fromStdString(sealed.string())).name(),
              QStringLiteral("application/x-yanchuan-protected"));
    // The counterexample: a rule that matched any file would pass the check above but fail here.
    EXPECT_NE(mime.mimeTypeForFile(QString::fromStdString(plain.string())).name(),
              QStringLiteral("application/x-yanchuan-protected"));
}

} // namespace
} // namespace yc
