/*
 * Turns a folder password into a self-describing text entry with PBKDF2-SHA256, and checks typed
 * passwords against such entries. The entry carries its own salt and iteration count, so matching
 * needs no other setting: it parses the entry strictly, derives a key again from the typed
 * password and compares the two keys.
 */
#include "format/folder_hash.h"

#include "format/constant_time.h"
#include "format/data_digest.h"
#include "format/secret.h"

#include <array>
#include <charconv>
#include <optional>

namespace yc::format {
namespace {

constexpr std::size_t EntrySaltSize = 16;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

template <std::size_t N>
bool fromHex(std::string_view hex, std::array<std::uint8_t, N>& out)
{
    // The exact length keeps the pair indexing below in bounds and refuses short or overlong
    // fields.
    if (hex.size() != N * 2)
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        int hi = hexValue(hex[2 * i]), lo = hexValue(hex[2 * i + 1]);
        // Tested before the shift, as hexValue gives -1 for a non-digit. "3f" gives 3 and 15, so
        // 63.
        if (hi < 0 || lo < 0)
            return false;
        out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return true;
}

struct ParsedEntry {
    std::uint32_t iterations = 0;
    std::array<std::uint8_t, EntrySaltSize> salt{};
    std::array<std::uint8_t, KeySize> key{};
};

std::optional<ParsedEntry> parse(std::string_view entry)
{
    if (!HasFolderMarker(entry))
        return std::nullopt;
    std::string_view rest = entry.substr(FolderHashMarker.size());
    std::size_t first = rest.find('$');
    if (first == std::string_view::npos)
        return std::nullopt;
    std::size_t second = rest.find('$', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    std::string_view count = rest.substr(0, first);
    ParsedEntry parsed;
    // Nine digits at most fit 32 bits. Refusing a leading zero also rules out a count of 0.
    if (count.empty() || count.size() > 9 || count.front() == '0')
        return std::nullopt;
    auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), parsed.iterations);
    // The end check refuses trailing characters, as in "12x", which from_chars would otherwise
    // stop at without an error.
    if (error != std::errc{} || end != count.data() + count.size() || parsed.iterations > MaxFolderHashIterations)
        return std::nullopt;
    // A further '$' would land in the key field and fail there as a non-hex character.
    if (!fromHex(rest.substr(first + 1, second - first - 1), parsed.salt) ||
        !fromHex(rest.substr(second + 1), parsed.key))
        return std::nullopt;
    return parsed;
}

} // namespace

bool HasFolderMarker(std::string_view entry)
{
    return entry.starts_with(FolderHashMarker);
}

std::string MakeFolderEntry(CryptoPrimitives& primitives, std::string_view password, std::uint32_t iterations)
{
    std::array<std::uint8_t, EntrySaltSize> salt{};
    Secret<KeySize> key;
    // The limits are those parse enforces, so an entry made here can be read back. The salt is
    // filled before the key is derived from it.
    if (iterations == 0 || iterations > MaxFolderHashIterations || !primitives.RandomBytes(salt) ||
        !primitives.Pbkdf2Sha256(BytesOf(password), salt, iterations, key.bytes))
        return {};
    return std::string(FolderHashMarker) + std::to_string(iterations) + "$" + ToHex(salt) + "$" + ToHex(key.bytes);
}

bool MatchesFolderEntry(CryptoPrimitives& primitives, std::string_view entry, std::string_view typed)
{
    std::optional<ParsedEntry> parsed = parse(entry);
    if (!parsed)
        return false;
    Secret<KeySize> key;
    // A failed derivation counts as no match. The constant-time comparison keeps the timing from
    // telling how much of the key agreed.
    return primitives.Pbkdf2Sha256(BytesOf(typed), parsed->salt, parsed->iterations, key.bytes) &&
           EqualInConstantTime(key.bytes, parsed->key);
}

} // namespace yc::format
