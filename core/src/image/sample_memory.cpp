// Large sample blocks (Linux): mapped on their own, so that they go back to the system the moment
// they are released, whatever the allocator has learnt from earlier blocks, and advised into
// transparent huge pages over the huge pages they fill. The tail beyond the last whole huge page
// stays in ordinary pages: a huge page there would be taken whole for a few bytes of it (a
// decoder's 2048 x 2048 rows with their filter bytes are 16 MiB and 2 KiB). Elsewhere, and for
// small blocks, ordinary allocations.
#include "image/sample_memory.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace kestrune::sample_memory {

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

bool mapped(std::size_t bytes) {
#if defined(__linux__)
    return bytes >= huge_page;
#else
    (void)bytes;
    return false;
#endif
}

#if defined(__linux__)
std::size_t page_rounded(std::size_t bytes) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}
#endif

}  // namespace

void* allocate(std::size_t bytes) {
    if (!mapped(bytes)) return ::operator new(bytes);
#if defined(__linux__)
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
    madvise(block, bytes / huge_page * huge_page, MADV_HUGEPAGE);
    return block;
#else
    return ::operator new(bytes);
#endif
}

void release(void* block, std::size_t bytes) noexcept {
    if (!mapped(bytes)) {
        ::operator delete(block);
        return;
    }
#if defined(__linux__)
    munmap(block, page_rounded(bytes));
#endif
}

}  // namespace kestrune::sample_memory
