#pragma once
#include "fileprot/file_page.h"
#include "folder/folder_page.h"
#include "platform/data_services.h"
#include "platform/gui_runtime.h"

#include <optional>

namespace yc {

// A path handed to the program from outside, by `yanchuan PATH` or by a drop onto
// the main window: a folder is taken as though chosen in the folder dialog, on the
// folder page; anything else as though chosen in the open dialog, on the file page,
// whose own message tells when no such file exists.
class PathOpener {
public:
    // `openAtStart`: nothing when none was given; empty when no Text names the
    // path given, which the file page then names missing.
    PathOpener(GuiRuntime& gui, DataServices& data, FilePage& filePage, FolderPage& folderPage,
               std::optional<Text> openAtStart);
    PathOpener(const PathOpener&) = delete;
    PathOpener& operator=(const PathOpener&) = delete;

    // The drop handler of the main window; it refers to this object.
    void Install(HandlerTable& handlers);
    // The path of the command line, once the main window is ready; nothing when none.
    void OpenAtStart();

private:
    void Open(const Text& path);
    void Dropped();

    GuiRuntime& gui_;
    DataServices& data_;
    FilePage& filePage_;
    FolderPage& folderPage_;
    std::optional<Text> openAtStart_;
};

} // namespace yc
