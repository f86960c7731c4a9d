// Threads kept until they end.
#include "thread_classes/background_threads.h"

#include <algorithm>
#include <utility>

#include "base/guard.h"

namespace kestrune {

BackgroundThreads::~BackgroundThreads() {
    std::vector<Entry> entries;
    {
        std::lock_guard lock(mutex_);
        entries.swap(entries_);
    }
    for (Entry& entry : entries) entry.thread.join();
}

void BackgroundThreads::start(std::string what, std::function<void()> body) {
    std::lock_guard lock(mutex_);
    join_ended();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    entries_.reserve(entries_.size() + 1);  // so that storing the thread cannot fail
    std::thread thread([what = std::move(what), body = std::move(body), ended] {
        run_guarded(what, body);
        *ended = true;
    });
    entries_.push_back(Entry{std::move(ended), std::move(thread)});
}

std::size_t BackgroundThreads::running() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const Entry& e) { return !e.ended->load(); }));
}

void BackgroundThreads::join_ended() {
    std::erase_if(entries_, [](Entry& e) {
        if (!e.ended->load()) return false;
        e.thread.join();  // its body has returned: the thread is at its very end
        return true;
    });
}

}  // namespace kestrune
