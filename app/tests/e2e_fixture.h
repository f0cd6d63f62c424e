#pragma once
// End-to-end tests of the real program: its own wiring on the Qt runtime, on the X
// display, with real files in a fresh program folder per test. Only the edges a
// test cannot click are scripted: the file and folder dialogs and message boxes
// (`dialogs`), the desktop shell (`shell` records folders and addresses opened and
// answers the folder dialog), the USB device list (`devices`).
//
//   class MyTest : public yc::e2e::E2eTest {};
//   TEST_F(MyTest, ...) { Start(); user.click(...); EXPECT_EQ(gui.Caption(...), ...); Screenshot("name"); }
#include "app/settings.h"
#include "app/wiring.h"
#include "forms/form.h"
#include "app/system_crypto_services.h"
#include "platform/fake/fake_device_info.h"
#include "platform/fake/fake_shell.h"
#include "platform/system_data_services.h"
#include "platform/qt/qt_runtime.h"
#include "platform/qt/tests/qt_test_environment.h"
#include "platform/qt/tests/qt_user.h"
#include "platform/qt/tests/scripted_dialogs.h"
#include "platform/qt/web_view_host.h"

#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace yc::e2e {

using namespace yc::literals;

// Fast costs: the tests measure behaviour, not strength.
inline Settings e2eSettings()
{
    Settings s;
    s.vendorHomeUrl = "https://vendor.test/"_t;
    s.webPanelUrl = "qrc:///esw/w5a.html"_t;
    s.initialFolderPassword = "K7305928"_t;
    s.folderHashIterations = 1000;
    s.scryptLogN = 10;
    s.scryptR = 8;
    s.scryptP = 1;
    return s;
}

class E2eTest : public ::testing::Test {
protected:
    E2eTest() : programDir_(makeProgramDir()) {}
    ~E2eTest() override { std::filesystem::remove_all(programDir_); }

    // The program's start-up up to its message loop: handlers wired, the main
    // window created and on screen.
    void Start()
    {
        gui.SetHandlers(wiring.BuildHandlers());
        gui.LoadStartWindow(forms::MainWindowName);
        // Before any event is handled: the panel may load as soon as the window is painted.
        if (auto* panel = qobject_cast<WebViewHost*>(user.widget(WebPanel)))
            panelLoaded_ = std::make_unique<QSignalSpy>(panel, &WebViewHost::loadFinished);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(gui.WindowWidget(forms::MainWindowName)));
    }

    // Waits until the web panel has loaded its page and shows it on screen; true then.
    bool WaitForWebPanel()
    {
        if (!panelLoaded_)
            return false;
        if (panelLoaded_->isEmpty() && !panelLoaded_->wait(30000))
            return false;
        return panelLoaded_->first().first().toBool() && QTest::qWaitFor([&] { return ShowsSomething(WebPanel); }, 30000);
    }

    // What the window shows now of the control, as far as its window and parents let it show.
    QImage OnScreen(const ControlRef& c)
    {
        QWidget* w = user.widget(c);
        if (!w)
            return {};
        // The control's rectangle, cut by each parent's.
        QRect area(w->mapToGlobal(QPoint(0, 0)), w->size());
        for (QWidget* parent = w->parentWidget(); parent; parent = parent->parentWidget())
            area &= QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
        return ScreenPixels(area);
    }

    // Whether the visible part of the control on screen holds more than one colour.
    bool ShowsSomething(const ControlRef& c)
    {
        const QImage image = OnScreen(c);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != image.pixel(0, 0))
                    return true;
        return false;
    }

    // What the window shows now, saved as an artifact of the test run.
    QImage Screenshot(const std::string& name, const std::string& window = forms::MainWindowName)
    {
        qttest::QtUser::settle();
        QWidget* top = gui.WindowWidget(window);
        if (!top)
            return {};
        const QImage image = ScreenPixels(top->geometry());
        std::filesystem::create_directories(YC_ARTIFACTS_DIR);
        image.save(QString::fromStdString(std::string(YC_ARTIFACTS_DIR) + "/" + name + ".png"));
        return image;
    }

    // The pixels the X server shows in that screen area. Read by ImageMagick's
    // import: Qt's own grabs miss the web panel, which Chromium draws itself.
    static QImage ScreenPixels(const QRect& area)
    {
        qttest::QtUser::settle();
        QProcess import;
        import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
        if (!import.waitForFinished(30000))
            return {};
        return QImage::fromData(import.readAllStandardOutput(), "PNG").copy(area);
    }

    // The program folder of this test (RunDir): output folders, the password file.
    const std::filesystem::path& ProgramDir() const { return programDir_; }

    inline static const ControlRef WebPanel{forms::MainWindowName, "首页超文本浏览框"};

private:
    static std::filesystem::path makeProgramDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "yanchuan-e2e-XXXXXX").string();
        return mkdtemp(pattern.data());
    }

    std::filesystem::path programDir_;
    std::unique_ptr<QSignalSpy> panelLoaded_;

protected:
    Settings settings = e2eSettings();
    qttest::ScriptedDialogs dialogs;
    QtRuntime gui{dialogs};
    qttest::QtUser user{gui};
    FakeShell shell;
    SystemDataServices data;
    SystemCryptoServices crypto{{settings.scryptLogN, settings.scryptR, settings.scryptP}, settings.folderHashIterations};
    FakeDeviceInfo devices;
    Wiring wiring{{gui, shell, data, crypto, devices, settings, ProgramFolderPlaces(Text::fromUtf8(programDir_.string()))}};
};

} // namespace yc::e2e
