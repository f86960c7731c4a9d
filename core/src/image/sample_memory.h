// Memory for the samples of large images. A 4096 x 4096 texture is 64 MiB: taken in ordinary
// pages it costs sixteen thousand page faults when first written, which on a virtual machine
// can take longer than decoding it. Large blocks are therefore asked for in huge pages where the
// system offers them. The allocator also leaves new samples uninitialised unless a value is
// given, so that a decoder's output is not cleared before it is written.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "platform/memory.h"

namespace kestrune {

namespace sample_memory {

void* allocate(std::size_t bytes, memory::BlockUse use = memory::BlockUse::whole);
void release(void* block, std::size_t bytes) noexcept;

}  // namespace sample_memory

template <class T>
struct SampleAllocator {
    using value_type = T;

    SampleAllocator() = default;
    template <class U>
    SampleAllocator(const SampleAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(sample_memory::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { sample_memory::release(p, n * sizeof(T)); }

    // Elements made without a value are left uninitialised (default-initialised).
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const SampleAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace kestrune
