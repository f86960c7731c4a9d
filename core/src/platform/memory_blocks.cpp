// Blocks mapped by themselves: on Linux, through mmap with transparent huge pages; elsewhere the
// program's ordinary allocations serve every block.
#include "platform/memory.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#endif

#include <new>

namespace kestrune::memory {

#if defined(__linux__)

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

std::size_t page_rounded(std::size_t bytes) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

}  // namespace

bool maps_block(std::size_t bytes) {
    return bytes >= huge_page;
}

void* map_block(std::size_t bytes, BlockUse use) {
    // Mapped with a huge page of slack, then cut to a block that begins on a huge page.
    const std::size_t size = page_rounded(bytes);
    if (size > SIZE_MAX - huge_page) throw std::bad_alloc();
    void* area =
        mmap(nullptr, size + huge_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(area);
    const std::uintptr_t aligned = (start + huge_page - 1) / huge_page * huge_page;
    if (aligned > start) munmap(area, aligned - start);
    const std::size_t after = start + size + huge_page - (aligned + size);
    if (after > 0) munmap(reinterpret_cast<void*>(aligned + size), after);
    void* block = reinterpret_cast<void*>(aligned);
    // Only advice: where huge pages are off, the block is used as it is.
    if (use == BlockUse::whole) madvise(block, bytes / huge_page * huge_page, MADV_HUGEPAGE);
    return block;
}

void unmap_block(void* block, std::size_t bytes) noexcept {
    munmap(block, page_rounded(bytes));
}

#else

bool maps_block(std::size_t) {
    return false;
}

void* map_block(std::size_t, BlockUse) {
    throw std::bad_alloc();
}

void unmap_block(void*, std::size_t) noexcept {}

#endif

}  // namespace kestrune::memory
