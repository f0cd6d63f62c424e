#pragma once

namespace yc {

// How one file operation (encrypting, checking, decrypting, verifying) ended;
// the pages and the command line each map it to their own texts and codes.
enum class FileResult {
    Done,
    // The stored file, read through, is not one of ours; or not under this
    // password; or altered since it was written.
    NotProtected,
    WrongPassword,
    Tampered,
    // The source could not be read through (an I/O error, more than memory can
    // hold), or it changed while it was read: that says nothing of its content.
    SourceUnreadable,
    // The output could not be made or put in place; its target is as it was.
    NotWritten,
};

} // namespace yc
