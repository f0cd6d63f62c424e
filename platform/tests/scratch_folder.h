#pragma once
#include "platform/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>

namespace yc::testing_support {

// A fresh folder per test, removed afterwards, with raw byte access to its files.
class ScratchFolder {
public:
    // `parent` ends with a separator.
    explicit ScratchFolder(const std::string& parent = ::testing::TempDir())
    {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
            const std::filesystem::path candidate = parent + "yc-scratch-" + std::to_string(random());
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error))
                root_ = candidate;
        }
    }
    ~ScratchFolder() { std::filesystem::remove_all(root_); }

    const std::filesystem::path& root() const { return root_; }
    // The path as the system passes it: a GB18030 Text.
    Text text(const std::string& relativeUtf8) const { return Text::fromUtf8(utf8(root_ / path(relativeUtf8))); }

    void put(const std::string& relativeUtf8, const std::string& bytes) const
    {
        std::ofstream(root_ / path(relativeUtf8), std::ios::binary) << bytes;
    }
    std::string get(const std::string& relativeUtf8) const
    {
        std::ifstream in(root_ / path(relativeUtf8), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void makeFolder(const std::string& relativeUtf8) const { std::filesystem::create_directories(root_ / path(relativeUtf8)); }

    // Every entry below the root with its content ("/" for a folder): equal
    // snapshots mean nothing was changed, added or left behind.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> state;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
            std::string relative = utf8(std::filesystem::relative(entry.path(), root_));
            state[relative] = entry.is_directory() ? "/" : get(relative);
        }
        return state;
    }

    // A path named in UTF-8, whatever the system's own encoding of names.
    static std::filesystem::path path(const std::string& utf8Name)
    {
        return std::filesystem::path(std::u8string(utf8Name.begin(), utf8Name.end()));
    }
    static std::string utf8(const std::filesystem::path& path)
    {
        const std::u8string name = path.generic_u8string();
        return std::string(name.begin(), name.end());
    }

private:
    std::filesystem::path root_;
};

} // namespace yc::testing_support
