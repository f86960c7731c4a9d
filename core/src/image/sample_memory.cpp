// Sample blocks: a large block is mapped by itself where the system layer does so (it goes back
// to the system the moment it is released); small blocks, and every block elsewhere, are
// ordinary allocations.
#include "image/sample_memory.h"

#include <new>

#include "platform/memory.h"

namespace kestrune::sample_memory {

void* allocate(std::size_t bytes, memory::BlockUse use) {
    if (!memory::maps_block(bytes)) return ::operator new(bytes);
    return memory::map_block(bytes, use);
}

void release(void* block, std::size_t bytes) noexcept {
    if (!memory::maps_block(bytes)) {
        ::operator delete(block);
        return;
    }
    memory::unmap_block(block, bytes);
}

}  // namespace kestrune::sample_memory
