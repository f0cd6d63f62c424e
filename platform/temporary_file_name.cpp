#include "platform/temporary_file_name.h"

#include <cstdio>
#include <random>

namespace yc {
namespace {

constexpr std::string_view TempPrefix = ".yc-";
constexpr std::string_view TempSuffix = ".tmp";
constexpr std::size_t TempDigits = 16;

} // namespace

std::string FreshTemporaryName()
{
    static thread_local std::random_device entropy;
    char digits[TempDigits + 1];
    std::snprintf(digits, sizeof digits, "%08x%08x", entropy(), entropy());
    return std::string(TempPrefix) + digits + std::string(TempSuffix);
}

bool IsTemporaryName(std::string_view name)
{
    if (name.size() != TempPrefix.size() + TempDigits + TempSuffix.size() || !name.starts_with(TempPrefix) ||
        !name.ends_with(TempSuffix))
        return false;
    for (char c : name.substr(TempPrefix.size(), TempDigits))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace yc
