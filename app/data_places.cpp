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

namespace {

DataPlaces UserPlaces(const Settings& settings, const Text& deliveredPasswordFile, const Text& runDir)
{
    // Without a data folder of the user's, the delivered file is read and never
    // written; without a documents folder, the outputs are proposed beside the
    // program (or at the top when it has no name), where the save dialog lets the
    // user go elsewhere.
    return {settings.userDataDir.empty() ? Text{} : PasswordFilePath(settings.userDataDir),
            deliveredPasswordFile,
            settings.userDocumentsDir.empty() ? OutputFolders{runDir, false}
                                              : OutputFolders{joinPath(settings.userDocumentsDir, "砚川加密"_t), true}};
}

} // namespace

DataPlaces ChooseDataPlaces(DataServices& data, const std::optional<Text>& runDir, const Settings& settings)
{
    const Text delivered = settings.deliveredDataDir.empty() ? Text{} : PasswordFilePath(settings.deliveredDataDir);
    if (!runDir)
        return UserPlaces(settings, delivered, Text{});
    const Text besideTheProgram = PasswordFilePath(*runDir);
    if (!data.FileExists(besideTheProgram))
        return UserPlaces(settings, delivered, *runDir);
    if (data.FolderWritable(*runDir))
        return ProgramFolderPlaces(*runDir);
    // A copy the user may not write beside (unpacked by an administrator, on a
    // read-only stick): its own file is the delivered one, as an installed
    // program's is, or the password it holds would count for nothing.
    return UserPlaces(settings, besideTheProgram, *runDir);
}

} // namespace yc
