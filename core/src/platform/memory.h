// How much memory the program may use: the machine's physical memory and the room that the
// process's address-space limit leaves, for work that schedules its largest allocations.
#pragma once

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

}  // namespace kestrune::memory
