// libFuzzer target: arbitrary bytes read as a protected file must end in an
// outcome, without a crash, a leak or an allocation beyond what they hold.
#include "fileprot/protected_file.h"
#include "platform/crypto/openssl_crypto_services.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// One in-memory file, rewritten per input and opened by its /proc path, so the
// reader goes through the same open as for any file.
int InputFile()
{
    static const int fd = ::memfd_create("yc-fuzz-input", 0);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace yc::literals;
    const int fd = InputFile();
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    yc::OpenSslCryptoServices crypto({1, 1, 1}, 1000);
    const yc::Text path = yc::Text::fromUtf8("/proc/self/fd/" + std::to_string(fd));
    const yc::Text password = "密码Ab1"_t;
    auto stream = yc::OpenProtectedFile(crypto, path, password);
    if (!stream)
        return 0;
    yc::VerifyResult result = yc::VerifyProtectedFile(crypto, std::move(stream), password);
    if (result.outcome == yc::ReadOutcome::Valid)
        yc::DecryptPayload(crypto, std::move(result.payload), password);
    return 0;
}
