#include "platform/posix/memory_budget.h"

#include "platform/memory_share.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

namespace yc {
namespace {

std::optional<std::uint64_t> KernelAvailable(const std::filesystem::path& root)
{
    std::ifstream info(root / "proc/meminfo");
    std::string line;
    while (std::getline(info, line)) {
        unsigned long long kib = 0;
        if (std::sscanf(line.c_str(), "MemAvailable: %llu kB", &kib) == 1)
            return kib * 1024;
    }
    return std::nullopt;
}

// A limit or usage file's number; nothing for "max" or a file not there.
std::optional<std::uint64_t> ReadNumber(const std::filesystem::path& file)
{
    std::ifstream in(file);
    unsigned long long value = 0;
    if (!(in >> value))
        return std::nullopt;
    return value;
}

// A figure of a group's memory.stat; 0 when it is not there.
std::uint64_t StatFigure(const std::filesystem::path& file, const std::string& key)
{
    std::ifstream in(file);
    std::string name;
    unsigned long long value = 0;
    while (in >> name >> value)
        if (name == key)
            return value;
    return 0;
}

struct MemoryController {
    std::filesystem::path mount;
    const char* limit;
    const char* usage;
    const char* reclaimable;  // memory.stat's cache the kernel drops first
};

// The group's limit holds with those of all the groups above it.
std::optional<std::uint64_t> RoomWithin(const MemoryController& controller, const std::string& group,
                                        std::optional<std::uint64_t> room)
{
    std::filesystem::path at = group;
    for (;;) {
        const std::filesystem::path folder = controller.mount / at.relative_path();
        const std::optional<std::uint64_t> limit = ReadNumber(folder / controller.limit);
        std::optional<std::uint64_t> usage = ReadNumber(folder / controller.usage);
        if (limit && usage) {
            // The usage counts the page cache, which fills a limited group; the
            // part not in use gives way to the work.
            *usage -= std::min(*usage, StatFigure(folder / "memory.stat", controller.reclaimable));
            room = std::min(room.value_or(UINT64_MAX), *limit > *usage ? *limit - *usage : 0);
        }
        if (!at.has_relative_path())
            return room;
        at = at.parent_path();
    }
}

} // namespace

std::optional<std::uint64_t> AvailableMemory(const std::filesystem::path& root)
{
    std::optional<std::uint64_t> room = KernelAvailable(root);
    std::ifstream groups(root / "proc/self/cgroup");
    std::string line;
    while (std::getline(groups, line)) {
        // "id:controllers:group"; the unified hierarchy names no controllers.
        const std::size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
        const std::string group = line.substr(second + 1);
        if (controllers == ",,")
            room = RoomWithin({root / "sys/fs/cgroup", "memory.max", "memory.current", "inactive_file"}, group, room);
        else if (controllers.find(",memory,") != std::string::npos)
            room = RoomWithin({root / "sys/fs/cgroup/memory", "memory.limit_in_bytes", "memory.usage_in_bytes",
                               "total_inactive_file"},
                              group, room);
    }
    return room;
}

std::optional<std::uint64_t> MemoryBudgetBeside(std::uint64_t keyTable, std::optional<std::uint64_t> limit,
                                                const std::filesystem::path& root)
{
    return MemoryShare(AvailableMemory(root), keyTable, limit);
}

} // namespace yc
