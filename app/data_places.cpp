#include "app/data_places.h"

#include "folder/password_file.h"
#include "platform/path.h"

namespace yc {

using namespace yc::literals;

DataPlaces ProgramFolderPlaces(const Text& runDir)
{
    const Text passwordFile = PasswordFilePath(runDir);
    return {passwordFile, passwordFile, OutputFolders{runDir, false}};
}

DataPlaces UserPlaces(const Settings& settings)
{
    return {PasswordFilePath(settings.userDataDir), PasswordFilePath(settings.deliveredDataDir),
            OutputFolders{joinPath(settings.userDocumentsDir, "砚川加密"_t), true}};
}

DataPlaces ChooseDataPlaces(DataServices& data, const Text& runDir, const Settings& settings)
{
    if (data.FolderWritable(runDir) && data.FileExists(PasswordFilePath(runDir)))
        return ProgramFolderPlaces(runDir);
    return UserPlaces(settings);
}

} // namespace yc
