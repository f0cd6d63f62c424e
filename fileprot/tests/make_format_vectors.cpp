// Writes the format vectors under tests/data once; they are committed, so the
// table-driven test reads files made by an earlier build, as a user's would be.
// Usage: fileformat_make_vectors <folder>
#include "app/system_crypto_services.h"
#include "fileprot/file_encryption.h"
#include "fileprot/protected_file.h"
#include "format/stream_writer.h"
#include "platform/system_data_services.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace yc::literals;

// Offsets in a file whose two texts are digests: header 70, magic record 5,
// each text 1 + 8 + 32 + 16, then the block's kind and length.
constexpr std::size_t MagicValueAt = 71;
constexpr std::size_t PasswordDigestAt = 75 + 9;
constexpr std::size_t PayloadDigestAt = 132 + 9;
constexpr std::size_t PayloadAt = 189 + 9;
constexpr std::size_t EndRecordSize = 25;

void Put(const std::string& folder, const std::string& name, const std::string& bytes)
{
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
}

std::string Flipped(std::string bytes, std::size_t at)
{
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    yc::SystemCryptoServices crypto({1, 1, 1}, 1000);
    yc::SystemDataServices data;
    const std::string content = "砚川 format vector content\n";
    const yc::Text path = yc::Text::fromUtf8(folder + "/valid.ycf");
    if (!yc::WriteProtectedFile(crypto, data, path, "密码Ab1"_t, yc::Bytes(content.begin(), content.end())))
        return 1;
    std::ifstream in(folder + "/valid.ycf", std::ios::binary);
    const std::string valid{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    Put(folder, "content.txt", content);
    Put(folder, "altered_magic.ycf", Flipped(valid, MagicValueAt));
    Put(folder, "altered_password_digest.ycf", Flipped(valid, PasswordDigestAt + 3));
    Put(folder, "altered_payload_digest.ycf", Flipped(valid, PayloadDigestAt + 3));
    Put(folder, "altered_payload.ycf", Flipped(valid, PayloadAt + 10));
    Put(folder, "plain.txt", "一个普通的文本文件，从未加密。\n");
    Put(folder, "empty.bin", "");
    Put(folder, "truncated_in_header.ycf", valid.substr(0, 40));
    Put(folder, "truncated_in_magic.ycf", valid.substr(0, MagicValueAt + 2));
    Put(folder, "truncated_after_magic.ycf", valid.substr(0, PasswordDigestAt - 9));
    Put(folder, "truncated_in_payload_digest.ycf", valid.substr(0, PayloadDigestAt + 9));
    Put(folder, "truncated_in_payload.ycf", valid.substr(0, PayloadAt + 5));
    Put(folder, "truncated_before_end.ycf", valid.substr(0, valid.size() - EndRecordSize));
    Put(folder, "trailing_bytes.ycf", valid + "trailing");

    // A sound stream and payload digest around a payload no cipher chain made:
    // only the chain's own tags refuse it.
    const std::string foreign = "three tags' worth of bytes that no chain made: " + content;
    const yc::Bytes payload(foreign.begin(), foreign.end());
    const auto sink = data.CreatePieceSink(yc::Text::fromUtf8(folder + "/foreign_chain.ycf"));
    const auto header = yc::NewStreamHeader(crypto);
    yc::format::Engine engine{crypto.Primitives(), crypto.Pool()};
    yc::format::StreamKeys keys;
    const yc::Text password = "密码Ab1"_t;
    if (!sink || !header || !yc::format::DeriveStreamKeys(engine, yc::BytesOf(password.bytes()), *header, keys))
        return 1;
    yc::format::StreamWriter writer(engine, *sink, *header, keys);
    yc::WriteFileHead(crypto, writer, password);
    writer.WriteText(crypto.DataDigest(payload));
    writer.WriteBlock(payload);
    return writer.Finish() && sink->Commit({}) ? 0 : 1;
}
