#pragma once
#include <string>
#include <string_view>

namespace yc {

// A folder's ".hidden" file: one name per line, names the file managers leave out.

enum class HiddenListed {
    Done,       // listed or taken off as asked, or so already
    LeftAlone,  // a list that is not this user's to rewrite
    Failed,     // no list could be read or written there
};

// Lists `name` once in the list at the OS path `listPath`, or takes it off; every
// other line stays byte for byte. The list is read and written 64 KiB at a
// time, so one of any size takes little memory. A link there is never followed
// and a file of another user's, or one with other names too, never copied: their
// content would land in a file of this user's. Both are left alone.
HiddenListed setHiddenName(const std::string& listPath, std::string_view name, bool hidden);

} // namespace yc
