/*
 * Pins the default settings to exact values, so that a change to one has to be made here too, and
 * checks that the built-in panel page can be opened and read.
 */
#include "app/settings.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace yc {
namespace {

using namespace yc::literals;

TEST(DefaultSettings, AreTheDeliveredValues)
{
    const Settings s = defaultSettings();
    EXPECT_EQ(s.initialFolderPassword, "K7305928"_t);
    EXPECT_EQ(s.folderHashIterations, 600000u);
    EXPECT_EQ(s.scryptLogN, 18u);
    EXPECT_EQ(s.scryptR, 8u);
    EXPECT_EQ(s.scryptP, 1u);
    // Only the form of the address is checked; nothing is fetched.
    EXPECT_TRUE(QUrl(QString::fromStdString(s.vendorHomeUrl.toUtf8())).isValid());
}

TEST(DefaultSettings, TheWebPanelPageShipsInsideTheProgram)
{
    const QUrl panel(QString::fromStdString(defaultSettings().webPanelUrl.toUtf8()));
    EXPECT_EQ(panel.path(), QStringLiteral("/esw/w5a.html"));
    // A leading colon makes Qt read from the resources compiled into the program, here
    // ":/esw/w5a.html", so no network or installed file is needed.
    QFile page(QStringLiteral(":") + panel.path());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    for (const char* topic : {"选择文件", "密码", "文件夹"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(topic))) << topic;
}

} // namespace
} // namespace yc
