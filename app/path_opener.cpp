/*
 * Sends a path from the command line or a drop to the page that handles it. Both ways end in Open,
 * which asks the data services whether the path is a folder, then shows the page and hands it the
 * path.
 */
#include "app/path_opener.h"

#include "app/frame.h"

namespace yc {

PathOpener::PathOpener(GuiRuntime& gui, DataServices& data, FilePage& filePage, FolderPage& folderPage,
                       std::optional<Text> openAtStart)
    : gui_(gui), data_(data), filePage_(filePage), folderPage_(folderPage), openAtStart_(std::move(openAtStart))
{
}

void PathOpener::Install(HandlerTable& handlers)
{
    handlers.OnWindow(forms::MainWindowName, Event::Dropped, [this] { Dropped(); });
}

void PathOpener::OpenAtStart()
{
    // Tests only whether a path was given: an empty one still goes to Open.
    if (openAtStart_)
        Open(*openAtStart_);
}

void PathOpener::Open(const Text& path)
{
    if (data_.FolderExists(path)) {
        ShowFolderPage(gui_);
        folderPage_.OpenFolder(path);
    } else {
        ShowFilePage(gui_);
        filePage_.OpenFile(path);
    }
}

void PathOpener::Dropped()
{
    // One file or folder at a time: of several, the first.
    const std::vector<Text> paths = gui_.DroppedPaths(forms::MainWindowName);
    if (!paths.empty())
        Open(paths.front());
}

} // namespace yc
