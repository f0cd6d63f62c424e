// The icons of the package as a desktop finds them: by name, in the hicolor
// theme, at every size it ships.
#include "unpacked_package.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>

#include <cstdlib>

namespace yc {
namespace {

using packagetest::UnpackedPackage;

constexpr int Sizes[] = {16, 24, 32, 48, 64, 128, 256};

bool Blue(QRgb pixel)
{
    return qAlpha(pixel) == 255 && qBlue(pixel) > qRed(pixel) + 60 && qBlue(pixel) > qGreen(pixel) + 30;
}

bool White(QRgb pixel)
{
    return qAlpha(pixel) == 255 && qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240;
}

// Where a picture of `size` pixels has the point at (x, y) of a 32-unit square.
QRgb At(const QImage& image, double x, double y)
{
    return image.pixel(static_cast<int>(x / 32 * image.width()), static_cast<int>(y / 32 * image.height()));
}

struct IconCase {
    const char* context;
    const char* name;
    // The picture, told by two points of it: the program's is the logo's blue
    // seal with a white padlock; a protected file's is a white page with the
    // seal in its corner.
    double whiteX, whiteY, blueX, blueY;
};

constexpr IconCase Icons[] = {
    {"apps", "cn.yanchuan_soft.yanchuan", 10, 22, 4, 16},
    {"mimetypes", "application-x-yanchuan-protected", 7, 20, 27, 19},
};

TEST(PackageIcons, EverySizeIsThePictureAtThatSize)
{
    UnpackedPackage package;
    ASSERT_TRUE(package.unpacked());
    for (const IconCase& icon : Icons) {
        const std::string folder = std::string("/usr/share/icons/hicolor/");
        EXPECT_TRUE(std::filesystem::is_regular_file(package / (folder + "scalable/" + icon.context + "/" + icon.name + ".svg")))
            << icon.name;
        for (int size : Sizes) {
            const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
            const QImage image(QString::fromStdString(
                (package / (folder + dimensions + "/" + icon.context + "/" + icon.name + ".png")).string()));
            SCOPED_TRACE(std::string(icon.name) + " " + dimensions);
            ASSERT_EQ(image.size(), QSize(size, size));
            EXPECT_TRUE(White(At(image, icon.whiteX, icon.whiteY)));
            EXPECT_TRUE(Blue(At(image, icon.blueX, icon.blueY)));
        }
    }
}

// The entry's icon name and the one the MIME type names are found in the theme,
// as the menu and a file chooser look them up.
TEST(PackageIcons, TheThemeFindsTheProgramsIconAndItsFilesIcon)
{
    UnpackedPackage package;
    ASSERT_TRUE(package.unpacked());
    ::setenv("XDG_DATA_DIRS", (package.root() / "usr/share").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (package.root() / "no-user-data").c_str(), 1);
    int argc = 1;
    char name[] = "package_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    // The theme's own description comes with the theme's package, as on every desktop.
    const std::filesystem::path icons = package / "/usr/share/icons";
    std::filesystem::copy_file("/usr/share/icons/hicolor/index.theme", icons / "hicolor/index.theme");
    QIcon::setThemeSearchPaths({QString::fromStdString(icons.string())});
    QIcon::setThemeName(QStringLiteral("hicolor"));

    const QString fileIcon =
        QMimeDatabase().mimeTypeForName(QStringLiteral("application/x-yanchuan-protected")).iconName();
    EXPECT_EQ(fileIcon, QStringLiteral("application-x-yanchuan-protected"));
    for (const QString& iconName : {QStringLiteral("cn.yanchuan_soft.yanchuan"), fileIcon}) {
        ASSERT_TRUE(QIcon::hasThemeIcon(iconName)) << iconName.toStdString();
        for (int size : Sizes) {
            const QImage shown = QIcon::fromTheme(iconName).pixmap(size, size).toImage();
            EXPECT_EQ(shown.size(), QSize(size, size)) << iconName.toStdString();
        }
    }
}

} // namespace
} // namespace yc
