// libFuzzer target: arbitrary bytes read as a protected file must end in an
// outcome, without a crash, a leak or an allocation beyond what they hold.
#include "fileprot/protected_file.h"
#include "platform/crypto/openssl_crypto_services.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// One in-memory file, rewritten per input and opened by its /proc path, so the
// reader goes through the same open as for any file.
int InputFile()
{
    static const int fd = ::memfd_create("yc-fuzz-input", 0);
    return fd;
}

// A header may ask for up to four times the delivered scrypt work, which the
// reader grants (its bound has a unit test); under the sanitizers that takes
// longer than a fuzz unit may, so such inputs are passed over here.
bool AsksCostlyKeyDerivation(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t LogNAt = 13, RAt = 14, PAt = 18;
    constexpr std::uint8_t Signature[] = {0x89, 'Y', 'C', 'P', 'S', '\r', '\n', 0x1A};
    if (size < PAt + 4 || std::memcmp(data, Signature, sizeof Signature) != 0)
        return false;
    auto word = [data](std::size_t at) {
        return std::uint32_t{data[at]} | std::uint32_t{data[at + 1]} << 8 | std::uint32_t{data[at + 2]} << 16 |
               std::uint32_t{data[at + 3]} << 24;
    };
    return data[LogNAt] > 10 || word(RAt) > 8 || word(PAt) > 2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace yc::literals;
    if (AsksCostlyKeyDerivation(data, size))
        return 0;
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
