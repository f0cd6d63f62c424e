/*
 * Runs the Qt runtime with real widgets and events and checks what a user would see and what the
 * program's handlers get. ShowModal and RunMessageLoop block until their window is gone, so
 * whatever has to happen meanwhile is set up beforehand, with whenShown or a zero timer. Such a
 * callback must also destroy the window, or the blocked call would not return. File and folder
 * choices come from the queue of scripted dialogs.
 */
#include "platform/qt/tests/qt_runtime_fixture.h"

namespace yc {
namespace {

// The main window is checked directly after Start. The two password windows exist just while
// ShowModal runs, so their check is hooked to their Created event and put off until they are
// shown.
TEST_F(QtRuntimeTest, EveryWindowIsBuiltAsItsFormLaysItOut)
{
    HandlerTable handlers;
    for (const std::string& modal : {forms::PasswordPromptWindowName, forms::PasswordSetWindowName})
        handlers.OnWindow(modal, Event::Created, [this, modal] {
            user.whenShown(modal, [this, modal] {
                expectBuiltAsLaidOut(gui, *forms::formNamed(modal));
                // Ends the ShowModal below that is waiting on this window.
                gui.Destroy(modal);
            });
        });
    Start(std::move(handlers));
    expectBuiltAsLaidOut(gui, forms::mainWindow());
    gui.ShowModal(forms::PasswordPromptWindowName);
    gui.ShowModal(forms::PasswordSetWindowName);
    // Once destroyed, a window can no longer be looked up.
    EXPECT_EQ(gui.WindowWidget(forms::PasswordSetWindowName), nullptr);
}

TEST_F(QtRuntimeTest, AUserEditReplacesTheWrittenBytes)
{
    Start();
    // The byte 0xFF cannot occur in UTF-8, so a line edit cannot hold this text faithfully. The
    // length 3 is the count of bytes: FF, 80 and K.
    const Text raw = Text::fromBytesOf(std::string("\xff\x80K", 3));
    gui.SetContent(PasswordBox, raw);
    // Read back unchanged, so the content cannot come from the edit's own text as long as nobody
    // has typed.
    ASSERT_EQ(gui.Content(PasswordBox), raw);
    auto* edit = qobject_cast<QLineEdit*>(user.widget(PasswordBox));
    ASSERT_TRUE(user.type(PasswordBox, QStringLiteral("新a")));
    EXPECT_TRUE(edit->text().endsWith(QStringLiteral("新a")));
    // After typing, the content follows what the box shows, and the bytes written before no longer
    // count.
    EXPECT_EQ(gui.Content(PasswordBox), fromQString(edit->text()));
}

// Stands for a long task that sets a caption and then keeps the thread busy: the new text has to
// be painted within SetCaption itself.
TEST_F(QtRuntimeTest, ALabelCaptionIsOnScreenBeforeTheWriteReturns)
{
    Start();
    // Lets pending painting finish, so that a late first paint is not mistaken for the new
    // caption.
    qttest::QtUser::settle();
    QWidget* label = user.widget(StatusLine);
    // Grabs the screen and not the widget, because QWidget::grab would paint the label afresh and
    // hide a missing repaint.
    const auto onScreen = [&] {
        const QPoint at = label->mapToGlobal(QPoint(0, 0));
        return label->screen()->grabWindow(0, at.x(), at.y(), label->width(), label->height()).toImage();
    };
    const QImage before = onScreen();
    gui.SetCaption(StatusLine, "加密：正在加密，请稍等..."_t);
    // No events are processed between the write and this grab.
    EXPECT_NE(onScreen(), before);
    EXPECT_EQ(user.shownText(StatusLine), QStringLiteral("加密：正在加密，请稍等..."));
}

// One text to look at: the control, whether the folder page must be up for it to show, and the
// caption to write.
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
    // The top right pixel is taken as background, so the text must leave that corner free.
    const QRgb background = image.pixel(image.width() - 1, 0);
    // Tells whether a pixel in the rows from top up to, but not including, bottom differs from the
    // background.
    const auto inkIn = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background)
                    return true;
        return false;
    };
    // A quarter of the height stands for the last line. In an image 64 rows high that is 16: rows
    // 48 to 62 must hold ink and row 63 must hold none.
    const int lastLine = image.height() / 4;
    EXPECT_TRUE(inkIn(image.height() - lastLine, image.height() - 1));
    EXPECT_FALSE(inkIn(image.height() - 1, image.height()));
}

// Two texts come from the layout itself, and two are written with a line break, as the program
// would at run time.
INSTANTIATE_TEST_SUITE_P(
    Notes, FittedText,
    ::testing::Values(
        // Four lines in 64 pixels: "关于文件夹加密：", a blank line, two lines of text.
        FittedTextCase{"标签5", true, nullptr},
        // Seven lines in 88 pixels: the last one says where the default folders are.
        FittedTextCase{"标签1", false, nullptr},
        FittedTextCase{"状态栏1", true, "程序加密失败！\r\n文件夹可能正在使用或无法改名。"},
        FittedTextCase{"状态栏1", true, "程序已完成恢复！\r\n请到文件夹所在目录查看！"}));

// Answers are taken from the queue in the order they are shown: a name, then nullopt for a cancel,
// then a name that is refused.
TEST_F(QtRuntimeTest, FileDialogsShowTheirTitleProposeTheFileNameAndKeepItOnCancel)
{
    Start();
    gui.SetFileName(SaveDialog, "/tmp/已加密文件/a.txt"_t);
    dialogs.QueueSaveFile(QStringLiteral("/tmp/b 文件.bin"));
    EXPECT_TRUE(gui.ShowDialog(SaveDialog));
    // A confirmed choice replaces the proposed name.
    EXPECT_EQ(gui.FileName(SaveDialog), "/tmp/b 文件.bin"_t);
    dialogs.QueueOpenFile(std::nullopt);
    EXPECT_FALSE(gui.ShowDialog(OpenDialog));
    EXPECT_EQ(gui.FileName(OpenDialog), ""_t);
    // A chosen name with a backslash would name another file: no choice.
    dialogs.QueueSaveFile(QStringLiteral("/tmp/a\\b.bin"));
    EXPECT_FALSE(gui.ShowDialog(SaveDialog));
    // The refused name leaves the earlier choice standing.
    EXPECT_EQ(gui.FileName(SaveDialog), "/tmp/b 文件.bin"_t);

    // The refused name counts as well: its dialog was shown, and the refusal came after the
    // answer.
    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("请输入欲保存到的文件名："));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("/tmp/已加密文件/a.txt"));
    EXPECT_EQ(dialogs.shown()[0].owner, gui.WindowWidget(Main));
    EXPECT_EQ(dialogs.shown()[1].kind, ScriptedDialogs::Kind::OpenFile);
    EXPECT_EQ(dialogs.shown()[1].title, QStringLiteral("请输入欲加解密的文件名："));
}

// Three folder calls follow the message: one with a usable answer, one with nothing queued, which
// acts as a cancel, and one whose answer has a backslash and is turned down.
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

    // One message and three folder dialogs, so the call without a queued answer was recorded too.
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
        // Sent while the prompt is up; the window beneath must swallow it.
        user.click(EncryptButton);
        gui.Destroy(forms::PasswordPromptWindowName);
    });
    gui.ShowModal(forms::PasswordPromptWindowName);
    EXPECT_EQ(encryptClicks, 0);
    // The same click with the prompt gone. Without it, a click that misses the button would let
    // the check for zero pass.
    user.click(EncryptButton);
    EXPECT_EQ(encryptClicks, 1);
}

// One key press in one password window, and the button it should click.
struct DialogKeyCase {
    std::string window;
    // Typed into this box first; then, if given, the focus moves to `focusedButton`.
    std::string box;
    std::string focusedButton;
    Qt::Key key;
    // The button the key clicked, or empty when it closed the window unclicked.
    std::string clicked;
    // GoogleTest finds this by argument lookup and uses it to name the case when it fails, in
    // place of a dump of bytes.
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
    // Every push button of the window notes its name, so a click on the wrong one shows up in the
    // result. The name is copied into the handler, which outlives the loop.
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
        // The window must be closed by hand here, or ShowModal would wait on and the test would
        // hang instead of failing.
        if (gui.WindowWidget(k.window)) {
            keyDidNothing = true;
            gui.Destroy(k.window);
        }
    });
    gui.ShowModal(k.window);
    EXPECT_FALSE(keyDidNothing);
    // Escape expects an empty list: the window went, but no handler ran.
    EXPECT_EQ(clicked, k.clicked.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.clicked});
}

// Key_Return is the main key and Key_Enter the one on the keypad; both have to work. In the third
// case the focus sits on another button, which then wins over the one the box is typed for.
INSTANTIATE_TEST_SUITE_P(
    PasswordWindows, DialogKeys,
    ::testing::Values(DialogKeyCase{forms::PasswordPromptWindowName, "编辑框1", "", Qt::Key_Return, "超级按钮2"},
                      DialogKeyCase{forms::PasswordSetWindowName, "编辑框2", "", Qt::Key_Enter, "超级按钮2"},
                      DialogKeyCase{forms::PasswordSetWindowName, "编辑框1", "超级按钮1", Qt::Key_Return, "超级按钮1"},
                      DialogKeyCase{forms::PasswordPromptWindowName, "编辑框1", "", Qt::Key_Escape, ""},
                      DialogKeyCase{forms::PasswordSetWindowName, "编辑框1", "", Qt::Key_Escape, ""}));

// Goes through one main window step by step and collects the clicks in a single list, so a click
// too many at one step shifts the final comparison.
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
    // Built by hand because the last constructor argument marks the press as a repeat, which
    // keyClick does not do.
    QApplication::sendEvent(user.widget(EncryptButton), &repeat);
    ASSERT_TRUE(user.type(PasswordBox, QStringLiteral("pw")));
    QTest::keyClick(window, Qt::Key_Return);  // the password alone could be for either button
    ASSERT_TRUE(user.type(confirmBox, QStringLiteral("pw")));
    QTest::keyClick(window, Qt::Key_Return);

    // The folder page and its password box must be shown and enabled first, or the typing below
    // would not be taken.
    gui.SetVisible(FolderPage, true);
    gui.SetDisabled(folderPassword, false);
    gui.SetDisabled(restoreButton, true);
    ASSERT_TRUE(user.type(folderPassword, QStringLiteral("pw")));
    QTest::keyClick(window, Qt::Key_Return);  // nothing while 恢复文件夹 is disabled
    gui.SetDisabled(restoreButton, false);
    QTest::keyClick(window, Qt::Key_Return);
    // The first two come from Return and Enter on the focused button, the third from the confirm
    // box, the last from the folder password once its button is enabled. The path box, the repeat,
    // the password box and the disabled button add nothing.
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
    // Steps backwards from the path box, with a limit of ten so that an unreachable tab fails the
    // check below and does not loop for ever.
    for (int i = 0; i < 10 && QApplication::focusWidget() != user.widget(folderTab); ++i)
        QTest::keyClick(window, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), user.widget(folderTab));
    QTest::keyClick(window, Qt::Key_Space);
    QTest::keyClick(window, Qt::Key_Return);
    // One click from Space and one from Return.
    EXPECT_EQ(folderTabClicks, 2);
    // The file tab answers no click in this test: it is no stop.
    EXPECT_EQ(user.widget({Main, "主选项1"})->focusPolicy(), Qt::NoFocus);
}

TEST_F(QtRuntimeTest, APasswordWindowOpensCentredOverTheWindowItBelongsTo)
{
    Start();
    QWidget* main = gui.WindowWidget(Main);
    // Moved to a known place, so the password window has to follow its owner.
    main->move(300, 200);
    // Filled in while the window is up, as it is destroyed before ShowModal returns. The starting
    // values differ from the expected ones, so a callback that did not run fails the test.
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
    // The distance is the sum of both offsets. Halving odd sizes can put a centre one pixel off in
    // each direction, which gives 2.
    EXPECT_LE((placed.center() - main->frameGeometry().center()).manhattanLength(), 2);
    // Qt tells the X window manager the owner of a dialog only.
    EXPECT_EQ(transientFor, main->windowHandle());
    EXPECT_EQ(type, Qt::Dialog);
}

// The calls nest: the prompt's callback opens the set window and waits there, the set window's
// callback destroys it, and then the prompt goes as well.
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
    // Sent to whatever has the focus; that the text arrives in the path box shows the focus came
    // back there.
    QTest::keyClicks(focused, QStringLiteral("typed"));
    EXPECT_EQ(gui.Content(PathBox), "typed"_t);
}

TEST_F(QtRuntimeTest, ClosingTheStartWindowAnyWayEndsTheMessageLoop)
{
    Start();
    // Queued before the loop starts, as RunMessageLoop blocks, and run once it dispatches.
    QTimer::singleShot(0, [&] { gui.WindowWidget(Main)->close(); });
    gui.RunMessageLoop();
    EXPECT_EQ(gui.WindowWidget(Main), nullptr);
}

// Closing the main window ends the loop, and a password window must not. The log shows the order:
// ShowModal returns first, then a timer set after it still fires in the outer loop.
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
            // Ends RunMessageLoop, which would otherwise keep waiting.
            gui.Destroy(Main);
        });
    });
    gui.RunMessageLoop();
    EXPECT_EQ(log, (std::vector<std::string>{"modal returned", "loop still running"}));
    EXPECT_EQ(gui.WindowWidget(Main), nullptr);
}

} // namespace
} // namespace yc
