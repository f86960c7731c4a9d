// The thread-exit clean-up on POSIX systems: a pthread key whose destructor the thread library
// calls as each thread ends.
#ifndef _WIN32

#include <pthread.h>

#include <new>

#include "platform/thread_exit.h"

namespace kestrune {

ThreadExitSlot::ThreadExitSlot(Destroy destroy) : destroy_(destroy) {
    pthread_key_t key{};
    if (pthread_key_create(&key, destroy_) != 0) throw std::bad_alloc();
    key_ = static_cast<std::uintptr_t>(key);
}

void ThreadExitSlot::set(void* value) const {
    if (pthread_setspecific(static_cast<pthread_key_t>(key_), value) != 0) throw std::bad_alloc();
}

}  // namespace kestrune

#endif
