#include "cli/outcome.h"

#include <array>

namespace yc::cli {
namespace {

struct OutcomeRow {
    Outcome outcome;
    int code;
    const char* message;
};

// Each outcome once: code, and the text the program's status line shows for it.
constexpr std::array<OutcomeRow, 13> Rows = {{
    {Outcome::Done, 0, ""},
    {Outcome::Usage, 1, "用法错误，参见 yanchuan-file --help"},
    {Outcome::PasswordUnavailable, 2, "无法读取密码"},
    {Outcome::EmptyPassword, 3, "加密：密码不能为空"},
    {Outcome::PasswordsDiffer, 4, "加密：两次输入的密码不一致"},
    {Outcome::SourceMissing, 5, "加密：指定文件不存在，未选择任何文件！"},
    {Outcome::SourceUnreadable, 6, "加密：读取源文件失败！"},
    {Outcome::EncryptedNotWritten, 7, "加密：创建加密文件失败！"},
    {Outcome::CannotOpen, 8, "解密：打开指定加密文件失败，未选择任何文件！"},
    {Outcome::NotProtected, 9, "解密：指定文件不是加密文件！"},
    {Outcome::WrongPassword, 10, "解密：不正确的密码！"},
    {Outcome::Tampered, 11, "解密：文件已经被非法篡改！"},
    {Outcome::DecryptedNotWritten, 12, "解密：创建解密文件失败！"},
}};

const OutcomeRow& RowOf(Outcome outcome)
{
    for (const OutcomeRow& row : Rows)
        if (row.outcome == outcome)
            return row;
    return Rows[1];
}

} // namespace

int ExitCode(Outcome outcome)
{
    return RowOf(outcome).code;
}

std::string Message(Outcome outcome, const std::string& command)
{
    if (outcome != Outcome::Done)
        return RowOf(outcome).message;
    if (command == "encrypt")
        return "加密：创建加密文件成功！";
    if (command == "decrypt")
        return "解密：创建解密文件成功！";
    return "校验：加密文件完好。";
}

std::string HelpText()
{
    std::string help =
        "用法 / Usage:\n"
        "  yanchuan-file encrypt [--password-stdin | --password-file FILE] IN OUT\n"
        "  yanchuan-file decrypt [--password-stdin | --password-file FILE] IN OUT\n"
        "  yanchuan-file verify  [--password-stdin | --password-file FILE] IN\n"
        "\n"
        "The password is asked on the terminal without echo (twice when encrypting),\n"
        "or read as the first line of FILE or of standard input; never as an argument.\n"
        "It is taken as UTF-8 and used as GB18030, as the desktop program does;\n"
        "a password or path that is no valid UTF-8 is refused, never altered.\n"
        "OUT may name IN: IN is read whole first and replaced only by a complete file.\n"
        "--scrypt-cost LOGN,R,P sets the key derivation cost when encrypting\n"
        "(default 18,8,1, as the desktop program); readers take it from the file.\n"
        "\n"
        "Exit codes:\n";
    for (const OutcomeRow& row : Rows) {
        help += "  " + std::to_string(row.code) + (row.code < 10 ? "   " : "  ");
        help += row.code == 0 ? "成功 (success)" : row.message;
        help += "\n";
    }
    return help;
}

} // namespace yc::cli
