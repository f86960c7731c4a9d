// Physical memory and the address-space limit, read from the system.
#include "platform/memory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace kestrune::memory {

namespace {

constexpr std::uint64_t budget_floor = std::uint64_t{256} << 20;

#ifndef _WIN32
// The first number in a small system file ("max" and missing files give none).
std::optional<std::uint64_t> number_in(const char* file) {
    std::ifstream in(file);
    std::string text;
    if (!(in >> text)) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}
#endif

}  // namespace

#ifdef _WIN32

std::uint64_t physical_bytes() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

// The user address space left; a 32-bit process meets its end long before physical memory.
std::optional<std::uint64_t> address_space_room() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return std::nullopt;
    return status.ullAvailVirtual;
}

#else

std::uint64_t physical_bytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page = sysconf(_SC_PAGESIZE);
    std::uint64_t bytes =
        pages > 0 && page > 0 ? std::uint64_t(pages) * std::uint64_t(page) : std::uint64_t{0};
    // A container's limit (cgroup v2, then v1); an unlimited v1 group reads as a huge number.
    for (const char* file :
         {"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory/memory.limit_in_bytes"}) {
        const auto limit = number_in(file);
        if (limit && *limit > 0 && (bytes == 0 || *limit < bytes)) bytes = *limit;
    }
    return bytes;
}

std::optional<std::uint64_t> address_space_room() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    // The first number of statm is the process's size in pages.
    const auto pages = number_in("/proc/self/statm");
    const long page = sysconf(_SC_PAGESIZE);
    const std::uint64_t used = pages && page > 0 ? *pages * std::uint64_t(page) : 0;
    const std::uint64_t cap = limit.rlim_cur;
    return cap > used ? cap - used : 0;
}

#endif

std::uint64_t work_budget() {
    std::uint64_t budget = physical_bytes() / 2;
    if (const auto room = address_space_room()) {
        const std::uint64_t share = *room / 4 * 3;
        if (budget == 0 || share < budget) budget = share;
    }
    return std::max(budget, budget_floor);
}

}  // namespace kestrune::memory
