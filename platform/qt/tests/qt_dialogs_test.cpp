#include "platform/tests/scratch_folder.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/tests/qt_test_environment.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace yc {
namespace {

using testing_support::ScratchFolder;

using DialogCall = std::function<std::optional<QString>(QtDialogs&)>;

// Shows a file dialog through `show` and, once it is up, hands it to `act`, which
// ends it. What the dialog gave back.
std::optional<QString> onceShown(const DialogCall& show, const std::function<void(QFileDialog&)>& act)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        act(*dialog);
    });
    poll.start(10);
    QtDialogs dialogs;
    return show(dialogs);
}

// What a file dialog shows once it is up: its folder and the file chosen in it.
// The dialog is then cancelled.
struct Shown {
    std::string folder;
    std::vector<std::string> chosen;
};

Shown cancelledOnceShown(const DialogCall& show)
{
    Shown shown;
    EXPECT_FALSE(onceShown(show, [&](QFileDialog& dialog) {
                     shown.folder = dialog.directory().absolutePath().toStdString();
                     for (const QString& file : dialog.selectedFiles())
                         shown.chosen.push_back(file.toStdString());
                     dialog.reject();
                 }).has_value());
    return shown;
}

// The page proposes an output folder that may be missing (deleted by the user,
// or not makeable): the save dialog must not fall back to the folder it showed
// last, where the source just opened would be offered to be written over.
TEST(QtDialogs, ASaveProposedIntoAMissingFolderStartsInTheNearestFolderAboveIt)
{
    ScratchFolder scratch;
    scratch.makeFolder("src");
    scratch.makeFolder("program");
    scratch.put("src/a.txt", "plain");
    const std::string rootPath = scratch.root().string();
    const QString root = QString::fromStdString(rootPath);
    cancelledOnceShown([&](QtDialogs& d) { return d.OpenFileName(nullptr, "open", root + "/src/a.txt"); });

    const Shown shown = cancelledOnceShown(
        [&](QtDialogs& d) { return d.SaveFileName(nullptr, "save", root + "/program/已加密文件/a.txt"); });
    EXPECT_EQ(shown.folder, rootPath + "/program");
    EXPECT_EQ(shown.chosen, std::vector<std::string>{rootPath + "/program/a.txt"});

    const Shown existing =
        cancelledOnceShown([&](QtDialogs& d) { return d.SaveFileName(nullptr, "save", root + "/src/b.txt"); });
    EXPECT_EQ(existing.folder, rootPath + "/src");
    EXPECT_EQ(existing.chosen, std::vector<std::string>{rootPath + "/src/b.txt"});
}

// What each dialog gives back when the user confirms its choice.
TEST(QtDialogs, EachDialogGivesTheChoiceConfirmed)
{
    ScratchFolder scratch;
    scratch.put("a.txt", "plain");
    scratch.makeFolder("sub");
    const QString root = QString::fromStdString(scratch.root().string());
    // `into`: a folder the user goes into first, as one does to choose it.
    const auto confirmed = [](const DialogCall& show, const QString& into) {
        return onceShown(show, [&](QFileDialog& dialog) {
            if (!into.isEmpty())
                dialog.setDirectory(into);
            static_cast<QDialog&>(dialog).accept();
        });
    };
    EXPECT_EQ(confirmed([&](QtDialogs& d) { return d.OpenFileName(nullptr, "open", root + "/a.txt"); }, {}),
              root + "/a.txt");
    EXPECT_EQ(confirmed([&](QtDialogs& d) { return d.SaveFileName(nullptr, "save", root + "/新.txt"); }, {}),
              root + "/新.txt");
    EXPECT_EQ(confirmed([&](QtDialogs& d) { return d.FolderName(nullptr, "folder"); }, root + "/sub"), root + "/sub");
}

// Choosing a file that is there to save over asks first; "no" goes back to the dialog.
TEST(QtDialogs, SavingOverAFileThatIsThereAsksFirst)
{
    ScratchFolder scratch;
    scratch.put("a.txt", "kept");
    const QString root = QString::fromStdString(scratch.root().string());
    bool accepting = false;
    bool asked = false;
    bool backInTheDialog = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            asked = true;
            box->done(QMessageBox::No);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (!accepting) {
                // With a.txt chosen, as proposed. Its question waits in a loop of
                // its own, where this watch must go on.
                accepting = true;
                QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
            } else if (asked) {
                backInTheDialog = true;
                poll.stop();
                dialog->reject();
            }
        }
    });
    poll.start(10);
    QtDialogs dialogs;
    EXPECT_FALSE(dialogs.SaveFileName(nullptr, "save", root + "/a.txt").has_value());
    EXPECT_TRUE(asked);
    EXPECT_TRUE(backInTheDialog);
}

// A name the program cannot hold would name another file: the dialog says so,
// before asking whether to replace a file of that name, and stays, where before
// it closed as though cancelled, without a word.
TEST(QtDialogs, ANameTheProgramCannotHoldIsRefusedWithAWordAndTheDialogStays)
{
    ScratchFolder scratch;
    scratch.put("back\\slash.txt", "plain");
    scratch.makeFolder("back\\folder");
    const QString root = QString::fromStdString(scratch.root().string());
    struct Case {
        DialogCall show;
        QString into;  // a folder the user goes into first
        QString named;
    };
    const std::vector<Case> cases = {
        {[&](QtDialogs& d) { return d.OpenFileName(nullptr, "open", root + "/back\\slash.txt"); }, {}, "back\\slash.txt"},
        {[&](QtDialogs& d) { return d.SaveFileName(nullptr, "save", root + "/back\\slash.txt"); }, {}, "back\\slash.txt"},
        {[&](QtDialogs& d) { return d.SaveFileName(nullptr, "save", root + "/out\\put.txt"); }, {}, "out\\put.txt"},
        {[&](QtDialogs& d) { return d.SaveFileName(nullptr, "save", root + "/back\\folder/a.txt"); }, {},
         "back\\folder/a.txt"},
        {[&](QtDialogs& d) { return d.FolderName(nullptr, "folder"); }, root + "/back\\folder", "back\\folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        bool accepting = false;
        std::vector<QString> told;
        bool backInTheDialog = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                told.push_back(box->text());
                box->done(QMessageBox::No);
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                if (!accepting) {
                    accepting = true;
                    if (!c.into.isEmpty())
                        dialog->setDirectory(c.into);
                    QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
                } else if (!told.empty()) {
                    backInTheDialog = true;
                    poll.stop();
                    dialog->reject();
                }
            }
        });
        poll.start(10);
        QtDialogs dialogs;
        EXPECT_FALSE(c.show(dialogs).has_value());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].contains(QStringLiteral("无法使用")) && told[0].contains(c.named)) << told[0].toStdString();
        EXPECT_TRUE(backInTheDialog);
    }
    EXPECT_EQ(scratch.get("back\\slash.txt"), "plain");
}

// Sizes, types and dates are longer in Chinese than the English samples Qt sizes
// its columns by: "293 KiB" and "应用程序日志" came out as "29...iB" and "应...志".
// Column 4 stands for the view being too narrow for them all.
TEST(QtDialogs, TheDetailColumnsShowAllTheyHold)
{
    ScratchFolder scratch;
    scratch.put("报告.log", std::string(300000, 'x'));
    const QString root = QString::fromStdString(scratch.root().string());
    std::vector<int> cutShort;
    bool looked = false;
    QTimer poll;
    const QDeadlineTimer deadline(30000);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* view = dialog ? dialog->findChild<QTreeView*>() : nullptr;
        if (!view)
            return;
        // The folder's file, once its size has come in.
        const QModelIndex size = view->model()->index(0, 1, view->rootIndex());
        if (size.data().toString().isEmpty() && !deadline.hasExpired())
            return;
        poll.stop();
        looked = true;
        const QAbstractItemView* items = view;  // where the width a column needs is public
        for (int column = 1; column < 4; ++column)
            if (view->header()->sectionSize(column) < items->sizeHintForColumn(column))
                cutShort.push_back(column);
        // Nor does the last one reach past the view's right edge.
        if (view->header()->length() > view->viewport()->width())
            cutShort.push_back(4);
        dialog->reject();
    });
    poll.start(10);
    QtDialogs dialogs;
    EXPECT_FALSE(dialogs.OpenFileName(nullptr, "open", root + "/报告.log").has_value());
    EXPECT_TRUE(looked);
    EXPECT_EQ(cutShort, std::vector<int>{});
}

} // namespace
} // namespace yc
