// The thread-exit clean-up on Windows: a fiber-local slot, whose callback the system runs as
// each thread ends. The callback gets only the slot's value, so the value is a small entry
// that also holds the function to call.
#ifdef _WIN32

#include <windows.h>

#include <new>

#include "platform/thread_exit.h"

namespace kestrune {

namespace {

struct Entry {
    ThreadExitSlot::Destroy destroy;
    void* value;
};

void NTAPI run_entry(void* data) {
    const auto* entry = static_cast<Entry*>(data);
    if (entry == nullptr) return;
    if (entry->value != nullptr) entry->destroy(entry->value);
    delete entry;
}

}  // namespace

ThreadExitSlot::ThreadExitSlot(Destroy destroy) : destroy_(destroy) {
    const DWORD index = FlsAlloc(run_entry);
    if (index == FLS_OUT_OF_INDEXES) throw std::bad_alloc();
    key_ = index;
}

void ThreadExitSlot::set(void* value) const {
    const auto index = static_cast<DWORD>(key_);
    if (auto* entry = static_cast<Entry*>(FlsGetValue(index))) {
        entry->value = value;
        return;
    }
    if (value == nullptr) return;
    auto* entry = new Entry{destroy_, value};
    if (!FlsSetValue(index, entry)) {
        delete entry;
        throw std::bad_alloc();
    }
}

}  // namespace kestrune

#endif
