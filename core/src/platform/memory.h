// How much memory the program may use: the machine's physical memory and the room that the
// process's address-space limit leaves, for work that schedules its largest allocations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kestrune::memory {

// Physical memory in bytes, or the memory limit of the container the process runs in when
// that is smaller. 0 when it cannot be told.
std::uint64_t physical_bytes();

// What the address-space limit of the process (ulimit -v) leaves above what the process already
// takes up; no value when there is no such limit.
std::optional<std::uint64_t> address_space_room();

// The bytes that work running at the same time may take together: half the physical memory,
// and at most three quarters of the address-space room (the rest is for the allocator's own
// reserves, thread stacks and everything that is not counted). Never below 256 MiB, so a
// machine that cannot be measured still runs one painting at a time rather than none.
std::uint64_t work_budget();

// Blocks of their own (Linux): a large block is mapped from the system by itself, so that it goes
// back to the system the moment it is released, whatever the allocator has learnt from earlier
// blocks, and advised into transparent huge pages over the huge pages it fills. The tail beyond
// the last whole huge page stays in ordinary pages: a huge page there would be taken whole for a
// few bytes of it (a decoder's 2048 x 2048 rows with their filter bytes are 16 MiB and 2 KiB).
// Elsewhere, and for small blocks, none is mapped.
//
// Whether a block of `bytes` is mapped by itself here.
bool maps_block(std::size_t bytes);
// How a block will be written: whole, or only in part from its start (an output buffer sized for
// the worst case), which stays in ordinary pages: a huge page is cleared whole when its first byte
// is written.
enum class BlockUse { whole, part };
// A block of `bytes` for which maps_block holds; std::bad_alloc when the system has none.
void* map_block(std::size_t bytes, BlockUse use = BlockUse::whole);
// Gives back a block from map_block of the same `bytes`.
void unmap_block(void* block, std::size_t bytes) noexcept;

}  // namespace kestrune::memory
