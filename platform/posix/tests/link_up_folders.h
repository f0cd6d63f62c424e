#pragma once
#include "platform/tests/scratch_folder.h"

#include <filesystem>
#include <string>

namespace yc::testing_support {

// Where the kernel and a textual clean-up part ways: "data/l2/../NAME" is
// other/NAME for the kernel (l2 leads to other/sub) and data/NAME for the text.
// Both files exist, so a wrong reading finds a file too.
inline void makeLinkUpFolders(const ScratchFolder& scratch, const std::string& name)
{
    scratch.makeFolder("other/sub");
    scratch.makeFolder("data");
    scratch.put("other/" + name, "other");
    scratch.put("data/" + name, "not this one");
    std::filesystem::create_directory_symlink(scratch.root() / "other/sub", scratch.root() / "data/l2");
}

} // namespace yc::testing_support
