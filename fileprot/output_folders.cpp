#include "fileprot/output_folders.h"

#include "platform/path.h"

namespace yc {

using namespace yc::literals;

Text EncryptedDir(const Text& runDir) { return joinPath(runDir, "已加密文件"_t); }

Text DecryptedDir(const Text& runDir) { return joinPath(runDir, "已解密文件"_t); }

Text DefaultOutputPath(const Text& folder, const Text& openDialogName)
{
    return joinPath(folder, lastComponent(openDialogName));
}

} // namespace yc
