// Freeing what a thread kept for itself when that thread ends. A thread_local object with a
// destructor would do it, but MinGW-w64's GCC frees the emulated thread-local storage before
// such destructors run and the process crashes at thread exit (GCC bug 80816); so the project
// keeps no thread_local with a non-trivial destructor and registers the clean-up here instead:
// a pthread key on POSIX systems, a fiber-local slot with a callback (FlsAlloc) on Windows.
#pragma once

#include <cstdint>

namespace kestrune {

class ThreadExitSlot {
  public:
    using Destroy = void (*)(void* value);

    // One slot for the whole process; make it a function-local static. It is never given back,
    // so threads that end during the process's own exit still find it.
    explicit ThreadExitSlot(Destroy destroy);
    ThreadExitSlot(const ThreadExitSlot&) = delete;
    ThreadExitSlot& operator=(const ThreadExitSlot&) = delete;

    // The calling thread's value: `destroy(value)` runs when this thread ends, with the value
    // set last (null: nothing runs). Throws std::bad_alloc when the system has no room for it.
    void set(void* value) const;

  private:
    Destroy destroy_;
    std::uintptr_t key_ = 0;
};

}  // namespace kestrune
