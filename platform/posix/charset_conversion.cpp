#include "platform/charset_conversion.h"

#include "platform/secure_wipe.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace yc {

std::optional<std::string> convertCharset(std::string_view in, const std::string& to, const std::string& from,
                                          const std::optional<UnconvertibleInput>& unconvertible)
{
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    // A buffer that is outgrown is wiped, not left behind.
    auto grow = [&](std::size_t size) {
        std::size_t used = out.size() - dstLeft;
        std::string bigger(size, '\0');
        std::copy_n(out.data(), used, bigger.data());
        secureWipe(out.data(), out.capacity());
        out.swap(bigger);
        dst = out.data() + used;
        dstLeft = out.size() - used;
    };
    bool whole = true;
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG) {
            grow(out.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL: input that cannot be taken.
        if (!unconvertible) {
            whole = false;
            break;
        }
        const std::string_view replacement = unconvertible->replacement;
        if (dstLeft < replacement.size())
            grow(out.size() * 2 + replacement.size());
        dst = std::copy(replacement.begin(), replacement.end(), dst);
        dstLeft -= replacement.size();
        const std::size_t skipped = std::clamp<std::size_t>(unconvertible->skipped({src, srcLeft}), 1, srcLeft);
        src += skipped;
        srcLeft -= skipped;
    }
    // A set that holds back a character gives it up here.
    whole = whole && iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!whole) {
        secureWipe(out.data(), out.capacity());
        return std::nullopt;
    }
    // The buffer itself goes out: larger than a string holds inline, it moves
    // without a copy.
    out.resize(out.size() - dstLeft);
    return out;
}

} // namespace yc
