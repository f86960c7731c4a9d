// Large sample blocks in huge pages (Linux: transparent huge pages, asked for with madvise);
// elsewhere, and for small blocks, ordinary allocations.
#include "platform/sample_memory.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kestrune::sample_memory {

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

bool in_huge_pages(std::size_t bytes) {
#if defined(__linux__)
    return bytes >= huge_page;
#else
    (void)bytes;
    return false;
#endif
}

}  // namespace

void* allocate(std::size_t bytes) {
    if (!in_huge_pages(bytes)) return ::operator new(bytes);
#if defined(__linux__)
    const std::size_t rounded = (bytes + huge_page - 1) / huge_page * huge_page;
    void* block = std::aligned_alloc(huge_page, rounded);
    if (!block) throw std::bad_alloc();
    // Only advice: where huge pages are off, the block is used as it is.
    madvise(block, rounded, MADV_HUGEPAGE);
    return block;
#else
    return ::operator new(bytes);
#endif
}

void release(void* block, std::size_t bytes) noexcept {
    if (!in_huge_pages(bytes)) {
        ::operator delete(block);
        return;
    }
    std::free(block);
}

}  // namespace kestrune::sample_memory
