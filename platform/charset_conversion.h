#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace yc {

// What a conversion does with input it cannot take (a byte that is no text of
// the source set, or a character the target set lacks): writes `replacement` and
// skips as many input bytes as `skipped` tells for what is left.
struct UnconvertibleInput {
    std::string_view replacement;
    std::function<std::size_t(std::string_view rest)> skipped;
};

// `in` from the character set `from` to `to`, by this system's converter (each
// system's binding offers it); nothing when it knows
// either set not, or, without `unconvertible`, when any input cannot be taken.
// The text may be a password: every buffer left behind is wiped.
std::optional<std::string> convertCharset(std::string_view in, const std::string& to, const std::string& from,
                                          const std::optional<UnconvertibleInput>& unconvertible);

} // namespace yc
