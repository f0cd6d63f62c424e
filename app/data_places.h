#pragma once
#include "app/settings.h"
#include "fileprot/output_folders.h"
#include "platform/data_services.h"
#include "platform/text.h"

#include <optional>

namespace yc {

// Where the program keeps the folder password file and proposes its outputs.
struct DataPlaces {
    Text passwordFile;           // read and written; empty when the user has no place for it
    Text deliveredPasswordFile;  // read until passwordFile exists; empty when none can be named
    OutputFolders outputFolders;
};

// The program's own folder holds everything, as delivered: the build tree, a
// portable copy.
DataPlaces ProgramFolderPlaces(const Text& runDir);
// The program folder when it is writable and holds its password file. Otherwise
// the user's places, as an installed program has them: the password file in the
// user's data folder, the output folders in a folder named after the program in
// the user's documents, both made on first use; the delivered password file, read
// until the first save, is the program folder's own where it has one. A system
// folder that root could write holds no password file, so an installed program
// never writes beside itself. A program folder that no Text names (bytes that
// are no UTF-8, a "\" in a name) cannot be reached: the user's places then, as
// installed, with no delivered file either.
DataPlaces ChooseDataPlaces(DataServices& data, const std::optional<Text>& runDir, const Settings& settings);

} // namespace yc
