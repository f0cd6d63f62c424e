#include "platform/qt/tests/qt_runtime_fixture.h"

namespace yc {
namespace {

// Busy work, the web panel and drops, on the same runtime.
class QtRuntimeWork : public QtRuntimeTest {};

TEST_F(QtRuntimeWork, BusyWorkRunsOnAnotherThreadAndIsDoneOnReturn)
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

TEST_F(QtRuntimeWork, LongWorkShowsHowFarItIsInABarThatNeverGoesBackAndGoesAtTheEnd)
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

TEST_F(QtRuntimeWork, QuickWorkShowsNoBar)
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
TEST_F(QtRuntimeWork, ControlsBeneathAShownPageTakeNoKeys)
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

TEST_F(QtRuntimeWork, TabGoesThroughTheFolderPageAsTheEyeReadsIt)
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
TEST_F(QtRuntimeWork, AltWithALetterTypesNothingIntoABox)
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

TEST_F(QtRuntimeWork, DraggingTheTitleStripMovesTheWindow)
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

TEST_F(QtRuntimeWork, TheWebPanelLoadsTheAddressWritten)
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
TEST_F(QtRuntimeWork, TheWebPanelStaysOnItsPageAndOpensLinksInTheBrowser)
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
TEST_F(QtRuntimeWork, TheWebPanelRunsNoScriptAndFetchesNothingFromTheNetwork)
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

TEST_F(QtRuntimeWork, TheWindowIsPaintedBeforeTheWebViewIsMadeAndTheAddressWaitsForIt)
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
TEST_F(QtRuntimeWork, FilesDroppedOnAnyChildReachTheWindowAsOneDrop)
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

TEST_F(QtRuntimeWork, AWindowWithoutADropHandlerRefusesDropsAndOneNotOfOursAnswersForItself)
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
TEST_F(QtRuntimeWork, QtsOwnDialogTextsAreChinese)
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
