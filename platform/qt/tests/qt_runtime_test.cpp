#include "forms/covering.h"
#include "platform/qt/qt_runtime.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/tests/qt_test_environment.h"
#include "platform/qt/tests/qt_user.h"
#include "platform/qt/tests/scripted_dialogs.h"
#include "platform/qt/web_view_host.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace yc {
namespace {

using namespace yc::literals;
using qttest::ScriptedDialogs;

const std::string Main = forms::MainWindowName;
const ControlRef OpenDialog{Main, "通用对话框1"};
const ControlRef SaveDialog{Main, "通用对话框2"};
const ControlRef PathBox{Main, "文件名编辑框"};
const ControlRef PasswordBox{Main, "密码编辑框"};
const ControlRef StatusLine{Main, "状态栏"};
const ControlRef EncryptButton{Main, "加密"};
const ControlRef TitleStrip{Main, "标题条"};
const ControlRef SetPasswordButton{Main, "选择文件夹1"};
const ControlRef WebPanel{Main, "首页超文本浏览框"};
const ControlRef FolderPage{Main, "主选项2窗口"};
const ControlRef DecryptButton{Main, "解密"};

class QtRuntimeTest : public ::testing::Test {
protected:
    // As in the program, every picture button of the main window answers a click,
    // so Tab stops at each.
    static HandlerTable withPictureButtonsAnswering(HandlerTable handlers)
    {
        for (const forms::Control& c : forms::mainWindow().controls)
            if (c.kind == forms::Kind::ImageButton && !handlers.Find({Main, c.name}, Event::Clicked))
                handlers.On({Main, c.name}, Event::Clicked, [] {});
        return handlers;
    }

    void Start(HandlerTable handlers = {})
    {
        gui.SetHandlers(std::move(handlers));
        gui.LoadStartWindow(Main);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(gui.WindowWidget(Main)));
    }

    ScriptedDialogs dialogs;
    std::vector<Text> openedUrls;  // what went to the default browser
    QtRuntime gui{dialogs, [this](const Text& address) { openedUrls.push_back(address); }};
    qttest::QtUser user{gui};
};

// Every control of a window, as its form lays it out.
void expectBuiltAsLaidOut(const QtRuntime& gui, const forms::Form& form)
{
    QWidget* top = gui.WindowWidget(form.name);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->size(), QSize(form.width, form.height));
    EXPECT_EQ(top->windowTitle(), QString::fromStdString(form.caption));
    EXPECT_EQ(bool(top->windowFlags() & Qt::FramelessWindowHint), form.frameless);
    EXPECT_FALSE(top->windowIcon().isNull());
    std::map<QWidget*, int> lastStackIndex;
    for (const forms::Control& c : form.controls) {
        SCOPED_TRACE(c.name);
        QWidget* w = gui.ControlWidget({form.name, c.name});
        if (c.kind == forms::Kind::OpenDialog || c.kind == forms::Kind::SaveDialog) {
            EXPECT_EQ(w, nullptr);
            continue;
        }
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), QRect(c.rect.left, c.rect.top, c.rect.width, c.rect.height));
        QWidget* parent = c.parent.empty() ? top : gui.ControlWidget({form.name, c.parent});
        EXPECT_EQ(w->parentWidget(), parent);
        EXPECT_EQ(w->isHidden(), !c.visible);
        EXPECT_EQ(w->isEnabledTo(parent), !c.disabled);
        // What covers others must paint all it covers.
        EXPECT_EQ(w->autoFillBackground(), forms::IsOpaque(c));
        // Later controls lie above earlier ones.
        const int index = static_cast<int>(parent->children().indexOf(w));
        EXPECT_GT(index, lastStackIndex.contains(parent) ? lastStackIndex[parent] : -1);
        lastStackIndex[parent] = index;
        if (auto* label = qobject_cast<QLabel*>(w); label && c.kind == forms::Kind::Label) {
            EXPECT_EQ(label->text(), displayedCaption(Text::fromUtf8(c.caption)));
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(edit->echoMode() == QLineEdit::Password, c.kind == forms::Kind::PasswordBox);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && c.picture.empty()) {
            EXPECT_EQ(button->text(), QString::fromStdString(c.caption));
        }
        // A box that a label names is called by that label's text.
        if (!c.names.empty()) {
            QAccessibleInterface* box = QAccessible::queryAccessibleInterface(gui.ControlWidget({form.name, c.names}));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(QAccessible::Name), QString::fromStdString(c.caption));
        }
        // A control no text names is called by its spoken name.
        if (!c.spokenName.empty()) {
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(spoken, nullptr);
            EXPECT_EQ(spoken->text(QAccessible::Name), QString::fromStdString(c.spokenName));
        }
    }
}

TEST_F(QtRuntimeTest, EveryWindowIsBuiltAsItsFormLaysItOut)
{
    HandlerTable handlers;
    for (const std::string& modal : {forms::PasswordPromptWindowName, forms::PasswordSetWindowName})
        handlers.OnWindow(modal, Event::Created, [this, modal] {
            user.whenShown(modal, [this, modal] {
                expectBuiltAsLaidOut(gui, *forms::formNamed(modal));
                gui.Destroy(modal);
            });
        });
    Start(std::move(handlers));
    expectBuiltAsLaidOut(gui, forms::mainWindow());
    gui.ShowModal(forms::PasswordPromptWindowName);
    gui.ShowModal(forms::PasswordSetWindowName);
    EXPECT_EQ(gui.WindowWidget(forms::PasswordSetWindowName), nullptr);
}

TEST_F(QtRuntimeTest, AUserEditReplacesTheWrittenBytes)
{
    Start();
    const Text raw = Text::fromBytesOf(std::string("\xff\x80K", 3));
    gui.SetContent(PasswordBox, raw);
    ASSERT_EQ(gui.Content(PasswordBox), raw);
    auto* edit = qobject_cast<QLineEdit*>(user.widget(PasswordBox));
    ASSERT_TRUE(user.type(PasswordBox, QStringLiteral("新a")));
    EXPECT_TRUE(edit->text().endsWith(QStringLiteral("新a")));
    EXPECT_EQ(gui.Content(PasswordBox), fromQString(edit->text()));
}

TEST_F(QtRuntimeTest, ALabelCaptionIsOnScreenBeforeTheWriteReturns)
{
    Start();
    qttest::QtUser::settle();
    QWidget* label = user.widget(StatusLine);
    const auto onScreen = [&] {
        const QPoint at = label->mapToGlobal(QPoint(0, 0));
        return label->screen()->grabWindow(0, at.x(), at.y(), label->width(), label->height()).toImage();
    };
    const QImage before = onScreen();
    gui.SetCaption(StatusLine, "加密：正在加密，请稍等..."_t);
    EXPECT_NE(onScreen(), before);
    EXPECT_EQ(user.shownText(StatusLine), QStringLiteral("加密：正在加密，请稍等..."));
}

struct FittedTextCase {
    const char* control;
    bool onFolderPage;
    const char* caption;  // written before the look; null keeps the layout's
};

class FittedText : public QtRuntimeTest, public ::testing::WithParamInterface<FittedTextCase> {};

// Every line of a text of several lines shows within its box: ink in the box's last
// rows (the last line is there) and none on its bottom row (nothing is cut there).
TEST_P(FittedText, TheLastLineShowsInsideTheBox)
{
    const FittedTextCase& c = GetParam();
    Start();
    gui.SetVisible({Main, "主选项2窗口"}, c.onFolderPage);
    if (c.caption)
        gui.SetCaption({Main, c.control}, Text::fromUtf8(c.caption));
    QWidget* label = user.widget({Main, c.control});
    const QImage image = label->grab().toImage();
    const QRgb background = image.pixel(image.width() - 1, 0);
    const auto inkIn = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background)
                    return true;
        return false;
    };
    const int lastLine = image.height() / 4;
    EXPECT_TRUE(inkIn(image.height() - lastLine, image.height() - 1));
    EXPECT_FALSE(inkIn(image.height() - 1, image.height()));
}

INSTANTIATE_TEST_SUITE_P(
    Notes, FittedText,
    ::testing::Values(
        // Four lines in 64 pixels: "关于文件夹加密：", a blank line, two lines of text.
        FittedTextCase{"标签5", true, nullptr},
        // Seven lines in 88 pixels: the last one says where the default folders are.
        FittedTextCase{"标签1", false, nullptr},
        FittedTextCase{"状态栏1", true, "程序加密失败！\r\n文件夹可能正在使用或无法改名。"},
        FittedTextCase{"状态栏1", true, "程序已完成恢复！\r\n请到文件夹所在目录查看！"}));

TEST_F(QtRuntimeTest, FileDialogsShowTheirTitleProposeTheFileNameAndKeepItOnCancel)
{
    Start();
    gui.SetFileName(SaveDialog, "/tmp/已加密文件/a.txt"_t);
    dialogs.QueueSaveFile(QStringLiteral("/tmp/b 文件.bin"));
    EXPECT_TRUE(gui.ShowDialog(SaveDialog));
    EXPECT_EQ(gui.FileName(SaveDialog), "/tmp/b 文件.bin"_t);
    dialogs.QueueOpenFile(std::nullopt);
    EXPECT_FALSE(gui.ShowDialog(OpenDialog));
    EXPECT_EQ(gui.FileName(OpenDialog), ""_t);
    // A chosen name with a backslash would name another file: no choice.
    dialogs.QueueSaveFile(QStringLiteral("/tmp/a\\b.bin"));
    EXPECT_FALSE(gui.ShowDialog(SaveDialog));
    EXPECT_EQ(gui.FileName(SaveDialog), "/tmp/b 文件.bin"_t);

    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("请输入欲保存到的文件名："));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("/tmp/已加密文件/a.txt"));
    EXPECT_EQ(dialogs.shown()[0].owner, gui.WindowWidget(Main));
    EXPECT_EQ(dialogs.shown()[1].kind, ScriptedDialogs::Kind::OpenFile);
    EXPECT_EQ(dialogs.shown()[1].title, QStringLiteral("请输入欲加解密的文件名："));
}

TEST_F(QtRuntimeTest, MessagesAndTheFolderDialogGoThroughTheSeamOverTheirOwner)
{
    Start();
    gui.ShowMessage("没有找到U盘"_t, MessageStyle::Error);
    QtShell shell(dialogs);
    dialogs.QueueFolder(QStringLiteral("/srv/资料"));
    EXPECT_EQ(shell.BrowseForFolder(gui.NativeHandle(Main), "文件夹浏览"_t), std::optional<Text>("/srv/资料"_t));
    EXPECT_EQ(shell.BrowseForFolder(gui.NativeHandle(Main), "文件夹浏览"_t), std::nullopt);
    dialogs.QueueFolder(QStringLiteral("/srv/a\\b"));
    EXPECT_EQ(shell.BrowseForFolder(gui.NativeHandle(Main), "文件夹浏览"_t), std::nullopt);

    ASSERT_EQ(dialogs.shown().size(), 4u);
    EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Kind::Message);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("没有找到U盘"));
    EXPECT_EQ(dialogs.shown()[0].owner, gui.WindowWidget(Main));
    EXPECT_EQ(dialogs.shown()[1].kind, ScriptedDialogs::Kind::Folder);
    EXPECT_EQ(dialogs.shown()[1].title, QStringLiteral("文件夹浏览"));
    EXPECT_EQ(dialogs.shown()[1].owner, gui.WindowWidget(Main));
}

TEST_F(QtRuntimeTest, WindowsBeneathAModalWindowTakeNoInput)
{
    int encryptClicks = 0;
    HandlerTable handlers;
    handlers.On(EncryptButton, Event::Clicked, [&] { ++encryptClicks; });
    Start(std::move(handlers));
    user.whenShown(forms::PasswordPromptWindowName, [&] {
        user.click(EncryptButton);
        gui.Destroy(forms::PasswordPromptWindowName);
    });
    gui.ShowModal(forms::PasswordPromptWindowName);
    EXPECT_EQ(encryptClicks, 0);
    user.click(EncryptButton);
    EXPECT_EQ(encryptClicks, 1);
}

struct DialogKeyCase {
    std::string window;
    // Typed into this box first; then, if given, the focus moves to `focusedButton`.
    std::string box;
    std::string focusedButton;
    Qt::Key key;
    // The button the key clicked, or empty when it closed the window unclicked.
    std::string clicked;
    friend void PrintTo(const DialogKeyCase& k, std::ostream* os)
    {
        *os << k.window << " " << k.box << " " << k.focusedButton << " key " << k.key;
    }
};

class DialogKeys : public QtRuntimeTest, public ::testing::WithParamInterface<DialogKeyCase> {};

TEST_P(DialogKeys, EnterClicksTheFocusedButtonOrTheOneTheBoxIsTypedForAndEscapeCloses)
{
    const DialogKeyCase& k = GetParam();
    std::vector<std::string> clicked;
    HandlerTable handlers;
    for (const forms::Control& c : forms::formNamed(k.window)->controls)
        if (c.kind == forms::Kind::PushButton)
            handlers.On({k.window, c.name}, Event::Clicked, [&, name = c.name] {
                clicked.push_back(name);
                gui.Destroy(k.window);
            });
    Start(std::move(handlers));
    bool keyDidNothing = false;
    user.whenShown(k.window, [&] {
        QWindow* window = gui.WindowWidget(k.window)->windowHandle();
        if (!user.type({k.window, k.box}, QStringLiteral("pw")))
            ADD_FAILURE() << "the box took no typing";
        if (!k.focusedButton.empty())
            user.widget({k.window, k.focusedButton})->setFocus();
        // A shortcut acts inside the key's delivery: a window still there now stays.
        QTest::keyClick(window, k.key);
        if (gui.WindowWidget(k.window)) {
            keyDidNothing = true;
            gui.Destroy(k.window);
        }
    });
    gui.ShowModal(k.window);
    EXPECT_FALSE(keyDidNothing);
    EXPECT_EQ(clicked, k.clicked.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.clicked});
}

INSTANTIATE_TEST_SUITE_P(
    PasswordWindows, DialogKeys,
    ::testing::Values(DialogKeyCase{forms::PasswordPromptWindowName, "编辑框1", "", Qt::Key_Return, "超级按钮2"},
                      DialogKeyCase{forms::PasswordSetWindowName, "编辑框2", "", Qt::Key_Enter, "超级按钮2"},
                      DialogKeyCase{forms::PasswordSetWindowName, "编辑框1", "超级按钮1", Qt::Key_Return, "超级按钮1"},
                      DialogKeyCase{forms::PasswordPromptWindowName, "编辑框1", "", Qt::Key_Escape, ""},
                      DialogKeyCase{forms::PasswordSetWindowName, "编辑框1", "", Qt::Key_Escape, ""}));

TEST_F(QtRuntimeTest, EnterInTheMainWindowClicksTheFocusedButtonOrWhatTheBoxIsTypedFor)
{
    const ControlRef confirmBox{Main, "密码编辑框1"};
    const ControlRef folderPassword{Main, "文件夹密码框"};
    const ControlRef restoreButton{Main, "恢复文件夹"};
    std::vector<std::string> clicked;
    HandlerTable handlers;
    handlers.On(EncryptButton, Event::Clicked, [&] { clicked.push_back("加密"); });
    handlers.On(restoreButton, Event::Clicked, [&] { clicked.push_back("恢复文件夹"); });
    Start(std::move(handlers));
    QWindow* window = gui.WindowWidget(Main)->windowHandle();
    ASSERT_TRUE(user.click(PathBox));
    QTest::keyClick(window, Qt::Key_Return);  // the path box is typed for no button
    user.widget(EncryptButton)->setFocus();
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Enter);
    // A held key's repeats click no more.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(user.widget(EncryptButton), &repeat);
    ASSERT_TRUE(user.type(PasswordBox, QStringLiteral("pw")));
    QTest::keyClick(window, Qt::Key_Return);  // the password alone could be for either button
    ASSERT_TRUE(user.type(confirmBox, QStringLiteral("pw")));
    QTest::keyClick(window, Qt::Key_Return);

    gui.SetVisible(FolderPage, true);
    gui.SetDisabled(folderPassword, false);
    gui.SetDisabled(restoreButton, true);
    ASSERT_TRUE(user.type(folderPassword, QStringLiteral("pw")));
    QTest::keyClick(window, Qt::Key_Return);  // nothing while 恢复文件夹 is disabled
    gui.SetDisabled(restoreButton, false);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(clicked, (std::vector<std::string>{"加密", "加密", "加密", "恢复文件夹"}));
}

// The tabs are pictures; a keyboard user reaches the folder page through them.
TEST_F(QtRuntimeTest, TabReachesThePicturesThatAnswerAClick)
{
    const ControlRef folderTab{Main, "主选项2"};
    int folderTabClicks = 0;
    HandlerTable handlers;
    handlers.On(folderTab, Event::Clicked, [&] { ++folderTabClicks; });
    Start(std::move(handlers));
    QWindow* window = gui.WindowWidget(Main)->windowHandle();
    ASSERT_TRUE(user.click(PathBox));
    for (int i = 0; i < 10 && QApplication::focusWidget() != user.widget(folderTab); ++i)
        QTest::keyClick(window, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), user.widget(folderTab));
    QTest::keyClick(window, Qt::Key_Space);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(folderTabClicks, 2);
    // The file tab answers no click in this test: it is no stop.
    EXPECT_EQ(user.widget({Main, "主选项1"})->focusPolicy(), Qt::NoFocus);
}

TEST_F(QtRuntimeTest, APasswordWindowOpensCentredOverTheWindowItBelongsTo)
{
    Start();
    QWidget* main = gui.WindowWidget(Main);
    main->move(300, 200);
    QRect placed;
    QWindow* transientFor = nullptr;
    Qt::WindowType type = Qt::Window;
    user.whenShown(forms::PasswordSetWindowName, [&] {
        QWidget* top = gui.WindowWidget(forms::PasswordSetWindowName);
        placed = top->frameGeometry();
        transientFor = top->windowHandle()->transientParent();
        type = top->windowType();
        gui.Destroy(forms::PasswordSetWindowName);
    });
    gui.ShowModal(forms::PasswordSetWindowName);
    EXPECT_LE((placed.center() - main->frameGeometry().center()).manhattanLength(), 2);
    // Qt tells the X window manager the owner of a dialog only.
    EXPECT_EQ(transientFor, main->windowHandle());
    EXPECT_EQ(type, Qt::Dialog);
}

TEST_F(QtRuntimeTest, TheKeysComeBackToTheMainWindowWhenAChainOfPasswordWindowsCloses)
{
    Start();
    QWidget* main = gui.WindowWidget(Main);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    // The set window opens over the prompt, which goes once the set window has gone.
    user.whenShown(forms::PasswordPromptWindowName, [&] {
        user.whenShown(forms::PasswordSetWindowName, [&] { gui.Destroy(forms::PasswordSetWindowName); });
        gui.ShowModal(forms::PasswordSetWindowName);
        gui.Destroy(forms::PasswordPromptWindowName);
    });
    gui.ShowModal(forms::PasswordPromptWindowName);
    // The window owning an active one counts as active too: ask for the window itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main; }));
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, QStringLiteral("typed"));
    EXPECT_EQ(gui.Content(PathBox), "typed"_t);
}

TEST_F(QtRuntimeTest, ClosingTheStartWindowAnyWayEndsTheMessageLoop)
{
    Start();
    QTimer::singleShot(0, [&] { gui.WindowWidget(Main)->close(); });
    gui.RunMessageLoop();
    EXPECT_EQ(gui.WindowWidget(Main), nullptr);
}

TEST_F(QtRuntimeTest, DestroyingAPasswordWindowLeavesTheMessageLoopRunning)
{
    Start();
    std::vector<std::string> log;
    const std::string prompt = forms::PasswordPromptWindowName;
    QTimer::singleShot(0, [&] {
        user.whenShown(prompt, [&] { gui.Destroy(prompt); });
        gui.ShowModal(prompt);
        log.push_back("modal returned");
        // Runs only if the loop still dispatches after the password window is gone.
        QTimer::singleShot(0, [&] {
            log.push_back("loop still running");
            gui.Destroy(Main);
        });
    });
    gui.RunMessageLoop();
    EXPECT_EQ(log, (std::vector<std::string>{"modal returned", "loop still running"}));
    EXPECT_EQ(gui.WindowWidget(Main), nullptr);
}

TEST_F(QtRuntimeTest, BusyWorkRunsOnAnotherThreadAndIsDoneOnReturn)
{
    Start();
    std::thread::id workThread;
    bool done = false;
    gui.RunBusy([&] {
        workThread = std::this_thread::get_id();
        done = true;
    });
    EXPECT_TRUE(done);
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// What the main window shows of busy work, as read on the GUI thread.
struct BusyLook {
    bool barShown = false;
    int barValue = 0;
    int barMaximum = 0;
    QRect barGeometry;
    QString status;
};

BusyLook lookAt(QtRuntime& gui)
{
    BusyLook look;
    QWidget* top = gui.WindowWidget(Main);
    if (auto* bar = top->findChild<QProgressBar*>()) {
        look.barShown = bar->isVisible();
        look.barValue = bar->value();
        look.barMaximum = bar->maximum();
        look.barGeometry = bar->geometry();
    }
    look.status = qobject_cast<QLabel*>(gui.ControlWidget(StatusLine))->text();
    return look;
}

// From the work's thread: the window's look once `wanted` holds, or the last look
// when it has not held after half a minute. A first look is taken at once.
BusyLook lookFromWork(QtRuntime& gui, const std::function<bool(const BusyLook&)>& wanted)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    BusyLook look;
    for (;;) {
        // Queued behind the updates the work has reported so far.
        QMetaObject::invokeMethod(qApp, [&] { look = lookAt(gui); }, Qt::BlockingQueuedConnection);
        if (wanted(look) || std::chrono::steady_clock::now() > giveUp)
            return look;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST_F(QtRuntimeTest, LongWorkShowsHowFarItIsInABarThatNeverGoesBackAndGoesAtTheEnd)
{
    Start();
    const QString encrypting = QStringLiteral("正在加密，请稍等...");
    gui.SetCaption(StatusLine, fromQString(encrypting));
    std::vector<BusyLook> looks;
    gui.RunBusy([&] {
        gui.ReportProgress(0.25);
        looks.push_back(lookFromWork(gui, [](const BusyLook& l) { return l.barShown; }));
        gui.ReportProgress(0.1);
        looks.push_back(lookFromWork(gui, [](const BusyLook&) { return true; }));
        gui.ReportProgress(0.75);
        const int before = looks.back().barValue;
        looks.push_back(lookFromWork(gui, [before](const BusyLook& l) { return l.barValue != before; }));
    });
    ASSERT_EQ(looks.size(), 3u);
    const QWidget* top = gui.WindowWidget(Main);
    const std::vector<double> expectedShare{0.25, 0.25, 0.75};
    for (size_t i = 0; i < looks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(looks[i].barShown);
        EXPECT_EQ(looks[i].barValue, static_cast<int>(expectedShare[i] * looks[i].barMaximum));
        // Across the top of the window, inside its title strip.
        EXPECT_EQ(looks[i].barGeometry.top(), 0);
        EXPECT_EQ(looks[i].barGeometry.width(), top->width());
        EXPECT_LT(looks[i].barGeometry.height(), user.widget(TitleStrip)->height());
        EXPECT_EQ(looks[i].status, encrypting);
    }
    const BusyLook after = lookAt(gui);
    EXPECT_FALSE(after.barShown);
    EXPECT_EQ(after.status, encrypting);
}

TEST_F(QtRuntimeTest, QuickWorkShowsNoBar)
{
    Start();
    BusyLook during;
    gui.RunBusy([&] {
        gui.ReportProgress(0.5);
        during = lookFromWork(gui, [](const BusyLook&) { return true; });
    });
    EXPECT_FALSE(during.barShown);
    EXPECT_FALSE(lookAt(gui).barShown);
}

// Keys beyond the mouse and typing that the shared suite tries: mnemonics, the
// focus and Tab never reach what the folder page covers.
TEST_F(QtRuntimeTest, ControlsBeneathAShownPageTakeNoKeys)
{
    Start(withPictureButtonsAnswering({}));
    // The focus starts in the first box, not on the first picture button.
    EXPECT_EQ(gui.WindowWidget(Main)->focusWidget(), user.widget(PathBox));
    QWindow* window = gui.WindowWidget(Main)->windowHandle();
    auto* encrypt = qobject_cast<QAbstractButton*>(user.widget(EncryptButton));
    // A mnemonic presses its button at once and clicks it a moment later.
    const auto mnemonicPresses = [&] {
        QTest::keyClick(window, Qt::Key_E, Qt::AltModifier);
        return encrypt->isDown();
    };
    ASSERT_TRUE(user.type(PasswordBox, QStringLiteral("ab")));
    gui.SetDisabled(DecryptButton, true);

    gui.SetVisible(FolderPage, true);
    EXPECT_FALSE(mnemonicPresses());
    // The focus leaves the box now out of sight for the page shown.
    QWidget* folderPage = user.widget(FolderPage);
    EXPECT_TRUE(folderPage->isAncestorOf(QApplication::focusWidget()));
    QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QStringLiteral("c"), Qt::NoModifier);
    EXPECT_EQ(gui.Content(PasswordBox), "ab"_t);
    // Once round the focus chain, until it comes back to where it was.
    std::vector<QWidget*> reached;
    while (reached.size() < 40) {
        QTest::keyClick(window, Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        if (!focused || std::ranges::find(reached, focused) != reached.end())
            break;
        reached.push_back(focused);
    }
    EXPECT_GT(std::ranges::count_if(reached, [&](QWidget* w) { return folderPage->isAncestorOf(w); }), 1);
    // The file page's controls that take the focus, all beneath the folder page.
    for (const char* name : {"文件名编辑框", "浏览按钮", "密码编辑框", "密码编辑框1", "u盘密码框", "已加密文件超级按钮",
                             "查看已解密文件超级按钮", "加密", "解密"})
        EXPECT_EQ(std::ranges::find(reached, user.widget({Main, name})), reached.end()) << name;

    // Back on the file page, the focus leaves the folder page for the page shown,
    // also while another window is active (a drop from a file manager).
    user.widget({Main, "编辑框1"})->setFocus();
    QWidget fileManager;
    fileManager.show();
    fileManager.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fileManager));
    gui.SetVisible(FolderPage, false);
    QWidget* focused = gui.WindowWidget(Main)->focusWidget();
    EXPECT_EQ(focused, user.widget(PathBox)) << (focused ? focused->metaObject()->className() : "none");
    fileManager.hide();
    gui.WindowWidget(Main)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(gui.WindowWidget(Main)));
    EXPECT_TRUE(mnemonicPresses());
    // What a handler disabled stays so once in sight again.
    EXPECT_TRUE(gui.Disabled(DecryptButton));
    EXPECT_FALSE(user.widget(DecryptButton)->isEnabled());
}

TEST_F(QtRuntimeTest, TabGoesThroughTheFolderPageAsTheEyeReadsIt)
{
    Start();
    gui.SetVisible(FolderPage, true);
    for (const char* name : {"文件夹密码框", "加密文件夹", "恢复文件夹"})
        gui.SetDisabled({Main, name}, false);
    const std::vector<std::string> order = forms::mainWindow().tabOrder;
    ASSERT_TRUE(user.click({Main, order.front()}));
    std::vector<std::string> visited{order.front()};
    QWindow* window = gui.WindowWidget(Main)->windowHandle();
    while (visited.size() < order.size()) {
        QTest::keyClick(window, Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << visited.size();
        visited.push_back(focused->objectName().toStdString());
    }
    EXPECT_EQ(visited, order);
    // Rows top to bottom on screen.
    std::vector<int> rows;
    for (const std::string& name : order)
        rows.push_back(user.widget({Main, name})->mapTo(gui.WindowWidget(Main), QPoint(0, 0)).y() / 20);
    EXPECT_TRUE(std::ranges::is_sorted(rows));
}

// Alt with a letter that no mnemonic answers, in a password box and in the folder
// path box where Alt+D no longer reaches the covered 解密 button.
TEST_F(QtRuntimeTest, AltWithALetterTypesNothingIntoABox)
{
    Start();
    QWindow* window = gui.WindowWidget(Main)->windowHandle();
    ASSERT_TRUE(user.type(PasswordBox, QStringLiteral("ab")));
    QTest::keyClick(window, Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(gui.Content(PasswordBox), "ab"_t);
    // An editing key with Alt still edits: Alt+Backspace undoes the last typing.
    QTest::keyClick(window, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(gui.Content(PasswordBox), "a"_t);

    const ControlRef folderPath{Main, "编辑框1"};
    gui.SetVisible(FolderPage, true);
    const Text before = gui.Content(folderPath);
    ASSERT_TRUE(user.type(folderPath, QStringLiteral("/x")));
    QTest::keyClick(window, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(gui.Content(folderPath), before + "/x"_t);
}

TEST_F(QtRuntimeTest, DraggingTheTitleStripMovesTheWindow)
{
    Start();
    QWidget* top = gui.WindowWidget(Main);
    const QPoint before = top->pos();
    QWidget* strip = user.widget(TitleStrip);
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseMove(strip, QPoint(130, 30));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(130, 30));
    EXPECT_EQ(top->pos(), before + QPoint(30, 20));
}

TEST_F(QtRuntimeTest, TheWebPanelLoadsTheAddressWritten)
{
    Start();
    auto* host = qobject_cast<WebViewHost*>(user.widget(WebPanel));
    ASSERT_NE(host, nullptr);
    QSignalSpy loaded(host, &WebViewHost::loadFinished);
    gui.SetUrl(WebPanel, "about:blank"_t);
    EXPECT_EQ(gui.Url(WebPanel), "about:blank"_t);
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(loaded.first().first().toBool());
    auto* view = qobject_cast<QWebEngineView*>(host->view());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->url(), QUrl(QStringLiteral("about:blank")));
}

// A page of `html` that needs nothing outside itself.
Text pageOf(const QString& html)
{
    return fromQString(QStringLiteral("data:text/html;charset=utf-8,") + QString::fromLatin1(QUrl::toPercentEncoding(html)));
}

// The web panel's view once it has loaded `page`; null when it does not.
QWebEngineView* loadedPanel(QtRuntime& gui, qttest::QtUser& user, const Text& page)
{
    auto* host = qobject_cast<WebViewHost*>(user.widget(WebPanel));
    if (!host)
        return nullptr;
    QSignalSpy loaded(host, &WebViewHost::loadFinished);
    gui.SetUrl(WebPanel, page);
    if (!loaded.wait(30000) || !loaded.first().first().toBool())
        return nullptr;
    return qobject_cast<QWebEngineView*>(host->view());
}

// The panel shows the page it was given and no other: a link to another page,
// and one that asks for a window of its own, open in the default browser.
TEST_F(QtRuntimeTest, TheWebPanelStaysOnItsPageAndOpensLinksInTheBrowser)
{
    Start();
    const QString box = QStringLiteral("style='position:absolute;left:0;width:200px;height:150px;display:block'");
    const Text page = pageOf(QStringLiteral("<body style='margin:0'><a href='http://127.0.0.1:9/elsewhere' ") + box +
                             QStringLiteral(" id='a'>a</a><a href='http://127.0.0.1:9/window' target='_blank' ") +
                             box.chopped(1) + QStringLiteral(";top:200px'>b</a></body>"));
    QWebEngineView* view = loadedPanel(gui, user, page);
    ASSERT_NE(view, nullptr);
    const QUrl shown = view->url();
    QWidget* surface = view->focusProxy() ? view->focusProxy() : view;
    const std::vector<std::pair<QPoint, const char*>> links = {{{50, 50}, "http://127.0.0.1:9/elsewhere"},
                                                               {{50, 250}, "http://127.0.0.1:9/window"}};
    std::vector<Text> expected;
    for (const auto& [at, address] : links) {
        SCOPED_TRACE(address);
        QTest::mouseMove(surface, at);
        QTest::mouseClick(surface, Qt::LeftButton, {}, at);
        expected.push_back(Text::fromUtf8(address));
        for (int tenths = 0; tenths < 100 && openedUrls.size() < expected.size(); ++tenths)
            QTest::qWait(100);
        EXPECT_EQ(openedUrls, expected);
        EXPECT_EQ(view->url(), shown);
    }
}

// The panel runs no script, and fetches nothing from the network, not even a
// page on it written into the panel: what it shows ships with the program.
TEST_F(QtRuntimeTest, TheWebPanelRunsNoScriptAndFetchesNothingFromTheNetwork)
{
    Start();
    QWebEngineView* view = loadedPanel(
        gui, user, pageOf(QStringLiteral("<title>page</title><script>document.title = 'ran';</script>")));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title(), QStringLiteral("page"));

    QTcpServer remote;
    ASSERT_TRUE(remote.listen(QHostAddress::LocalHost));
    gui.SetUrl(WebPanel, Text::fromUtf8("http://127.0.0.1:" + std::to_string(remote.serverPort()) + "/page.html"));
    for (int tenths = 0; tenths < 20 && !remote.hasPendingConnections(); ++tenths)
        QTest::qWait(100);
    EXPECT_FALSE(remote.hasPendingConnections());
    EXPECT_TRUE(openedUrls.empty());
}

// Watches a widget's paint events: whether the web view was there at the first.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(WebViewHost& host) : host_(host) { host.installEventFilter(this); }
    std::optional<bool> viewWasThere;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !viewWasThere)
            viewWasThere = host_.view() != nullptr;
        return false;
    }

private:
    WebViewHost& host_;
};

TEST_F(QtRuntimeTest, TheWindowIsPaintedBeforeTheWebViewIsMadeAndTheAddressWaitsForIt)
{
    gui.SetHandlers({});
    gui.LoadStartWindow(Main);
    auto* host = qobject_cast<WebViewHost*>(user.widget(WebPanel));
    ASSERT_NE(host, nullptr);
    FirstPaint firstPaint(*host);
    QSignalSpy loaded(host, &WebViewHost::loadFinished);
    gui.SetUrl(WebPanel, "about:blank"_t);
    EXPECT_EQ(host->view(), nullptr);
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_EQ(firstPaint.viewWasThere, std::optional<bool>(false));
    auto* view = qobject_cast<QWebEngineView*>(host->view());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->geometry(), host->rect());
    EXPECT_EQ(view->url(), QUrl(QStringLiteral("about:blank")));
    EXPECT_EQ(gui.Url(WebPanel), "about:blank"_t);
}


// A file dropped on the path box or the web panel is not typed into the box nor
// shown as a page: the window takes it as a drop, as it does anywhere else.
TEST_F(QtRuntimeTest, FilesDroppedOnAnyChildReachTheWindowAsOneDrop)
{
    std::vector<std::vector<Text>> drops;
    HandlerTable handlers;
    handlers.OnWindow(Main, Event::Dropped, [&] { drops.push_back(gui.DroppedPaths(Main)); });
    Start(std::move(handlers));
    auto* host = qobject_cast<WebViewHost*>(user.widget(WebPanel));
    ASSERT_NE(host, nullptr);
    QSignalSpy loaded(host, &WebViewHost::loadFinished);
    gui.SetUrl(WebPanel, "about:blank"_t);
    ASSERT_TRUE(loaded.wait(30000));
    auto* view = qobject_cast<QWebEngineView*>(host->view());
    ASSERT_NE(view, nullptr);
    const std::vector<Text> paths{"/tmp/文件 甲.txt"_t};

    EXPECT_TRUE(user.drop(Main, paths, user.widget(PathBox)));
    EXPECT_TRUE(user.drop(Main, paths, view->focusProxy() ? view->focusProxy() : view));
    // A name with a backslash would be read as a/b: it is left out of the drop.
    EXPECT_TRUE(user.drop(Main, {"/tmp/甲\\乙.txt"_t, "/tmp/文件 甲.txt"_t}, user.widget(PathBox)));
    EXPECT_FALSE(user.drop(Main, {"/tmp/甲\\乙.txt"_t}, user.widget(PathBox)));
    EXPECT_EQ(drops, (std::vector<std::vector<Text>>{paths, paths, paths}));
    EXPECT_EQ(gui.Content(PathBox), Text{});
    EXPECT_EQ(view->url(), QUrl(QStringLiteral("about:blank")));
}

// A window the runtime did not make that takes dropped files, as the places of
// Qt's file dialog do.
class TakesFiles : public QWidget {
public:
    TakesFiles() { setAcceptDrops(true); }
    int drops = 0;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        ++drops;
        event->acceptProposedAction();
    }
};

TEST_F(QtRuntimeTest, AWindowWithoutADropHandlerRefusesDropsAndOneNotOfOursAnswersForItself)
{
    Start();
    EXPECT_FALSE(user.drop(Main, {"/tmp/a.txt"_t}));
    EXPECT_TRUE(gui.DroppedPaths(Main).empty());
    TakesFiles other;
    other.show();
    EXPECT_TRUE(qttest::QtUser::dropOnto(&other, {"/tmp/a.txt"_t}));
    EXPECT_EQ(other.drops, 1);
}

// Qt's own texts come in Chinese whatever the system's language: the message box's
// button, the save dialog's question before it replaces a file, the web panel's menu.
TEST_F(QtRuntimeTest, QtsOwnDialogTextsAreChinese)
{
    QWebEnginePage page;
    ASSERT_NE(page.action(QWebEnginePage::Back), nullptr);
    EXPECT_NE(page.action(QWebEnginePage::Back)->text(), QStringLiteral("Back"));
    QMessageBox box(QMessageBox::Critical, QString(), QStringLiteral("x"), QMessageBox::Ok);
    ASSERT_NE(box.button(QMessageBox::Ok), nullptr);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?"),
              QStringLiteral("%1 已存在。\n您想要替换它吗？"));
}

} // namespace
} // namespace yc
