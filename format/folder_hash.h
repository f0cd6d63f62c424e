#pragma once
#include "platform/crypto_primitives.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace yc::format {

inline constexpr std::string_view FolderHashMarker = "$pbkdf2-sha256$";
// Entries claiming more iterations are refused rather than run for minutes.
inline constexpr std::uint32_t MaxFolderHashIterations = 10'000'000;

// "$pbkdf2-sha256$<iterations>$<salt hex>$<key hex>" with a fresh 16-byte salt;
// empty when the random source fails.
std::string MakeFolderEntry(CryptoPrimitives& primitives, std::string_view password, std::uint32_t iterations);
bool HasFolderMarker(std::string_view entry);
// False for a damaged or absurd entry as for a wrong password.
bool MatchesFolderEntry(CryptoPrimitives& primitives, std::string_view entry, std::string_view typed);

} // namespace yc::format
