// Restoring ahead of the batch worker's writes, on helper threads.
#include "thread_classes/extract_thread_ahead.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/guard.h"

namespace kestrune {

RestoreAhead::RestoreAhead(std::size_t count, unsigned jobs, PngCompression mode, Fetch fetch)
    : count_(count),
      jobs_(jobs < 1 ? 1 : jobs),
      mode_(mode),
      fetch_(std::move(fetch)),
      limit_(jobs_),
      done_(jobs_ > 1 ? count : 0),
      ready_(jobs_ > 1 ? count : 0, 0) {
    if (jobs_ <= 1) return;
    const std::size_t wanted = std::min<std::size_t>(jobs_, count_);
    helpers_.reserve(wanted);  // adding one never reallocates, so never throws past a thread
    for (std::size_t k = 0; k < wanted; ++k) {
        try {
            helpers_.emplace_back([this] { help(); });
        } catch (const std::system_error&) {
            break;  // fewer helpers, or none: take() then restores by itself
        }
    }
}

RestoreAhead::~RestoreAhead() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
}

RestoreAhead::Done RestoreAhead::restore(std::size_t i) const noexcept {
    Done done;
    try {
        done.item = fetch_(i);
        if (done.item) done.painting = ImageWork::restore_encoded(*done.item, mode_);
    } catch (...) {
        done = Done();
    }
    return done;
}

void RestoreAhead::help() {
    run_guarded("restore helper", [this] {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || next_ >= count_ || next_ < limit_; });
            if (stopping_ || next_ >= count_) return;
            const std::size_t i = next_++;
            lock.unlock();
            Done done = restore(i);
            lock.lock();
            done_[i] = std::move(done);
            ready_[i] = 1;
            changed_.notify_all();
        }
    });
}

RestoreAhead::Done RestoreAhead::take(std::size_t i) {
    if (helpers_.empty() || i >= count_) return restore(i);
    std::unique_lock lock(mutex_);
    if (i + jobs_ > limit_) {
        limit_ = i + jobs_;
        changed_.notify_all();
    }
    changed_.wait(lock, [&] { return ready_[i] != 0; });
    Done done = std::move(done_[i]);
    done_[i] = Done();
    return done;
}

}  // namespace kestrune
