#pragma once
#include "platform/bytes.h"
#include "platform/file_pieces.h"
#include "platform/text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace yc {

// Attribute bits of a path; a missing path gives all bits set.
inline constexpr std::uint32_t ReadOnlyAttribute = 1;
inline constexpr std::uint32_t MissingPathAttributes = 0xFFFFFFFFu;

// Files, settings files, rename and attributes. Paths are Texts (see path.h).
// Every file written is written atomically: the target is either as it was or
// complete, and no temporary file is left behind.
class DataServices {
public:
    virtual ~DataServices() = default;

    // INI with Windows profile semantics; the default when file, section or key is
    // missing, and nothing when the file is there but cannot be read.
    virtual std::optional<Text> ReadSetting(const Text& file, const Text& section, const Text& key,
                                            const Text& fallback) = 0;
    // Creates the file when missing, for its owner alone to read (settings hold
    // the folder password's check value, which lets a reader guess offline); a
    // file that is there keeps its permissions. Every other line is kept as it was.
    virtual bool WriteSetting(const Text& file, const Text& section, const Text& key, const Text& value) = 0;
    // Never replaces an existing target; true when the path moved.
    virtual bool RenamePath(const Text& from, const Text& to) = 0;
    // Whether renaming `folder` would take `path` along or break it: whether `path`,
    // resolved step by step as the system does (links followed), passes through
    // `folder`'s entry (`folder`'s own name taken as it stands, since a rename
    // moves a link alone). True when it cannot be told.
    virtual bool PathWithin(const Text& path, const Text& folder) = 0;
    virtual std::uint32_t GetAttributes(const Text& path) = 0;
    // True for an existing regular file.
    virtual bool FileExists(const Text& path) = 0;
    // True for an existing folder.
    virtual bool FolderExists(const Text& path) = 0;
    // True for an existing folder in which this process may create files.
    virtual bool FolderWritable(const Text& path) = 0;
    // Makes the folder and any missing parents; true when it exists afterwards.
    virtual bool MakeFolders(const Text& path) = 0;
    // The whole file, or nothing when it cannot be read or holds more than
    // `atMost` bytes, however small its reported size (an empty file gives empty Bytes).
    virtual std::optional<Bytes> ReadWholeFile(const Text& path, std::uint64_t atMost) = 0;
    // Put in place only if `mayReplace` (when given) holds once the file is
    // complete and synced, the last moment before it replaces the target.
    virtual bool WriteWholeFile(const Text& path, const Bytes& data, const MayReplace& mayReplace) = 0;
    // Files too large to hold: null when the path is not a regular file that can
    // be opened, or when the target's folder cannot take a new file.
    virtual std::unique_ptr<PieceSource> OpenPieceSource(const Text& path) = 0;
    virtual std::unique_ptr<PieceSink> CreatePieceSink(const Text& path) = 0;
    // How many bytes one file may take in memory for the work starting now;
    // nothing when the work cannot fit in the memory left at all, key
    // derivation included: it fails as a read does, before it begins.
    virtual std::optional<std::uint64_t> MemoryBudget() = 0;
    // File managers skip names listed in the parent folder's ".hidden" file: adds or
    // removes the path's last component there, keeping every other line. A list
    // that is not this user's to rewrite (a link, another user's file) is left
    // alone, which is no failure; one that cannot be read or written is.
    virtual bool SetHiddenInParent(const Text& path, bool hidden) = 0;
};

} // namespace yc
