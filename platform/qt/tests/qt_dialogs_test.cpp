#include "platform/posix/tests/scratch_folder.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/tests/qt_test_environment.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace yc {
namespace {

using testing_support::ScratchFolder;

// What a file dialog shows once it is up: its folder and the file chosen in it.
// The dialog is then cancelled.
struct Shown {
    std::string folder;
    std::vector<std::string> chosen;
};

Shown cancelledOnceShown(const std::function<std::optional<QString>(QtDialogs&)>& show)
{
    Shown shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        shown.folder = dialog->directory().absolutePath().toStdString();
        for (const QString& file : dialog->selectedFiles())
            shown.chosen.push_back(file.toStdString());
        dialog->reject();
    });
    poll.start(10);
    QtDialogs dialogs;
    EXPECT_FALSE(show(dialogs).has_value());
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

} // namespace
} // namespace yc
