// libFuzzer target over the protected file reader. Each input is either the
// bytes of a file as they are, or a recipe: content of a size that reaches the
// reader's one-chunk, many-chunk (1 MiB) and threaded (4 MiB) paths, written
// as a valid file at the lowest scrypt cost, then changed in its items, their
// lengths and its chunk boundaries. Every file must end in an outcome without
// a crash, a leak or an allocation beyond what it holds.
#include "fileprot/file_encryption.h"
#include "fileprot/protected_file_reading.h"
#include "format/format_crypto_services.h"
#include "platform/openssl/openssl_primitives.h"
#include "platform/system_data_services.h"
#include "platform/process.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using yc::format::ChunkSize;
using yc::format::TagSize;
using File = std::vector<std::uint8_t>;

constexpr std::size_t HeaderSize = 70;
constexpr std::size_t LogNAt = 13, RAt = 14, PAt = 18;

const yc::Text& Password()
{
    using namespace yc::literals;
    static const yc::Text password = "密码Ab1"_t;
    return password;
}

// A header may ask for up to twice the delivered scrypt work, which the reader
// grants (its bound has a unit test); under the sanitizers that takes longer
// than a fuzz unit may, so such files are passed over here.
bool AsksCostlyKeyDerivation(const File& file)
{
    constexpr std::uint8_t Signature[] = {0x89, 'Y', 'C', 'P', 'S', '\r', '\n', 0x1A};
    if (file.size() < PAt + 4 || std::memcmp(file.data(), Signature, sizeof Signature) != 0)
        return false;
    auto word = [&file](std::size_t at) {
        return std::uint32_t{file[at]} | std::uint32_t{file[at + 1]} << 8 | std::uint32_t{file[at + 2]} << 16 |
               std::uint32_t{file[at + 3]} << 24;
    };
    return file[LogNAt] > 10 || word(RAt) > 8 || word(PAt) > 2;
}

// Where a file's records lie: the offset of each length field and of each chunk.
struct Layout {
    std::vector<std::size_t> lengths;
    std::vector<std::size_t> chunks;  // start of each chunk's data; its tag follows
    std::vector<std::size_t> chunkSizes;
};

Layout LayoutOf(const File& file)
{
    Layout layout;
    std::size_t at = HeaderSize;
    while (at < file.size()) {
        const std::uint8_t kind = file[at];
        if (kind == 'I') {
            at += 5;
            continue;
        }
        if (at + 9 > file.size())
            break;
        std::uint64_t length = 0;
        for (int i = 7; i >= 0; --i)
            length = length << 8 | file[at + 1 + static_cast<std::size_t>(i)];
        layout.lengths.push_back(at + 1);
        at += 9;
        const std::uint64_t chunks = length == 0 ? 1 : (length + ChunkSize - 1) / ChunkSize;
        for (std::uint64_t c = 0; c < chunks && at < file.size(); ++c) {
            const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(ChunkSize, length - c * ChunkSize));
            layout.chunks.push_back(at);
            layout.chunkSizes.push_back(size);
            at += size + TagSize;
        }
    }
    return layout;
}

// Sizes around the reader's thresholds: tiny, one chunk's edge, many chunks,
// the threaded path and its edge.
std::size_t ContentSize(FuzzedDataProvider& input)
{
    constexpr std::size_t Bases[] = {0, 100, ChunkSize - 48, ChunkSize, 2 * ChunkSize, 4 * ChunkSize - 48,
                                     4 * ChunkSize, 5 * ChunkSize + 7};
    const std::size_t base = Bases[input.ConsumeIntegralInRange<std::size_t>(0, std::size(Bases) - 1)];
    return base + input.ConsumeIntegralInRange<std::size_t>(0, 3);
}

// Writing megabytes under the sanitizers costs far more than reading them, so
// each size is written once (the content is the same for a size) and its file
// kept for later inputs.
const File& ValidFile(std::size_t size, yc::CryptoServices& crypto, yc::DataServices& data)
{
    static std::map<std::size_t, File> written;
    // Empty between writes; gone when the fuzzer exits.
    struct Scratch {
        std::string path;
        ~Scratch() { ::rmdir(path.c_str()); }
    };
    static const Scratch scratch{[] {
        std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/yc-fuzz-XXXXXX");
        return mkdtemp(pattern.data()) ? pattern : std::string{};
    }()};
    const std::string folder = scratch.path.empty() ? std::string("/tmp") : scratch.path;
    auto found = written.find(size);
    if (found != written.end())
        return found->second;
    yc::Bytes content(size);
    for (std::size_t i = 0; i < size; ++i)
        content[i] = static_cast<std::uint8_t>(i * 131 + (i >> 12));
    const std::string path = folder + "/valid.ycf";
    if (!yc::WriteProtectedFile(crypto, data, yc::Text::fromUtf8(path), Password(), std::move(content)))
        std::abort();  // writing a valid file must always work
    std::ifstream in(path, std::ios::binary);
    File file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ::unlink(path.c_str());
    return written.emplace(size, std::move(file)).first->second;
}

std::size_t Pick(FuzzedDataProvider& input, const std::vector<std::size_t>& from, std::size_t fallback)
{
    return from.empty() ? fallback : from[input.ConsumeIntegralInRange<std::size_t>(0, from.size() - 1)];
}

void SetLength(File& file, std::size_t at, std::uint64_t length)
{
    for (std::size_t i = 0; i < 8 && at + i < file.size(); ++i)
        file[at + i] = static_cast<std::uint8_t>(length >> (8 * i));
}

// One change to a valid file, aimed at its structure.
void Mutate(FuzzedDataProvider& input, File& file)
{
    const Layout layout = LayoutOf(file);
    switch (input.ConsumeIntegralInRange(0, 6)) {
    case 0: {  // a byte anywhere, more often near a chunk boundary
        std::size_t at = input.ConsumeBool() ? Pick(input, layout.chunks, 0) : 0;
        at += input.ConsumeIntegralInRange<std::size_t>(0, std::min<std::size_t>(file.size(), ChunkSize + TagSize));
        if (!file.empty())
            file[std::min(at, file.size() - 1)] ^= input.ConsumeIntegralInRange<std::uint8_t>(1, 255);
        break;
    }
    case 1: {  // an item's length: off by a little, a chunk's worth, or absurd
        const std::size_t at = Pick(input, layout.lengths, HeaderSize);
        std::uint64_t length = 0;
        for (int i = 7; i >= 0; --i)
            length = length << 8 | (at + static_cast<std::size_t>(i) < file.size() ? file[at + static_cast<std::size_t>(i)] : 0);
        const std::uint64_t choices[] = {length + 1, length - 1, length + ChunkSize, length - ChunkSize,
                                         input.ConsumeIntegral<std::uint64_t>(), 40ull << 30};
        SetLength(file, at, choices[input.ConsumeIntegralInRange<std::size_t>(0, std::size(choices) - 1)]);
        break;
    }
    case 2: {  // cut at or near a chunk boundary
        const std::size_t at = Pick(input, layout.chunks, HeaderSize) + input.ConsumeIntegralInRange<std::size_t>(0, 40);
        file.resize(std::min(file.size(), at > 20 ? at - 20 : at));
        break;
    }
    case 3: {  // two chunks of the same size swap places
        if (layout.chunks.size() < 2)
            break;
        const std::size_t a = input.ConsumeIntegralInRange<std::size_t>(0, layout.chunks.size() - 1);
        const std::size_t b = input.ConsumeIntegralInRange<std::size_t>(0, layout.chunks.size() - 1);
        const std::size_t span = layout.chunkSizes[a] + TagSize;
        const bool inside = std::max(layout.chunks[a], layout.chunks[b]) + span <= file.size();
        if (layout.chunkSizes[a] == layout.chunkSizes[b] && inside &&
            std::max(layout.chunks[a], layout.chunks[b]) - std::min(layout.chunks[a], layout.chunks[b]) >= span)
            std::swap_ranges(file.begin() + static_cast<std::ptrdiff_t>(layout.chunks[a]),
                             file.begin() + static_cast<std::ptrdiff_t>(layout.chunks[a] + span),
                             file.begin() + static_cast<std::ptrdiff_t>(layout.chunks[b]));
        break;
    }
    case 4: {  // bytes after the end, or the end record removed
        if (input.ConsumeBool())
            for (std::uint8_t byte : input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(1, 64)))
                file.push_back(byte);
        else
            file.resize(file.size() > 25 ? file.size() - 25 : 0);
        break;
    }
    case 5: {  // a record's kind
        const std::size_t at = Pick(input, layout.lengths, HeaderSize + 1) - 1;
        if (at < file.size())
            file[at] = input.ConsumeIntegral<std::uint8_t>();
        break;
    }
    default: {  // cheap header fields: version, level, scrypt cost, salt, MAC
        const std::size_t at = input.ConsumeIntegralInRange<std::size_t>(8, HeaderSize - 1);
        if (at < file.size())
            file[at] = input.ConsumeIntegral<std::uint8_t>();
        break;
    }
    }
}

int InputFile()
{
    static const int fd = ::memfd_create("yc-fuzz-input", 0);
    return fd;
}

// The file read as any file is, through its /proc path, held whole or in
// pieces as `plan` has it.
void Read(const File& file, yc::CryptoServices& crypto, yc::DataServices& data, const yc::WorkPlan& plan)
{
    const int fd = InputFile();
    if (AsksCostlyKeyDerivation(file) || fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, file.data(), file.size(), 0) != static_cast<ssize_t>(file.size()))
        return;
    const yc::Text path = yc::Text::fromUtf8("/proc/self/fd/" + std::to_string(fd));
    yc::ProtectedFileReading(crypto, data, path, Password(), plan).Verify([](double) {});
}

struct Services {
    yc::OpenSslPrimitives primitives;
    yc::WorkerPool pool{yc::UsableCores()};
    yc::FormatCryptoServices crypto{primitives, pool, {1, 1, 1}, 1000};
    yc::SystemDataServices data;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A pool of each input's own: its threads end with the input, and with them
    // what the primitives keep for each thread.
    Services services;
    FuzzedDataProvider input(data, size);
    // Now and then the payload is read in small pieces rather than held.
    const yc::WorkPlan plan = size > 0 && data[0] % 4 == 0 ? yc::WorkPlan{0, 64 * 1024} : yc::WorkPlan::ForBudget(1ull << 30);
    if (size == 0 || !input.ConsumeBool()) {
        Read(File(data, data + size), services.crypto, services.data, plan);
        return 0;
    }
    File file = ValidFile(ContentSize(input), services.crypto, services.data);
    const int changes = input.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < changes; ++i)
        Mutate(input, file);
    Read(file, services.crypto, services.data, plan);
    return 0;
}
