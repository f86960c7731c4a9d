// Restoring ahead of the batch worker's writes, on helper threads.
#include "thread_classes/extract_thread_ahead.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "base/guard.h"
#include "static_classes/restore_footprint.h"

namespace kestrune {

// Helper threads claim list positions in order, restore and encode each item outside the lock, and
// park the result in a slot for that position until take() collects it. One mutex guards the
// counters and slots, and one condition variable announces each change to them. take() moves the
// window of startable positions forward and gives back the budget a collected PNG held, so helpers
// stall unless the caller keeps taking. Without helpers, take() does the work itself.
RestoreAhead::RestoreAhead(std::size_t count, unsigned jobs, PngCompression mode, Fetch fetch,
                           std::uint64_t budget, Measure measure)
    : count_(count),
      jobs_(jobs < 1 ? 1 : jobs),
      mode_(mode),
      fetch_(std::move(fetch)),
      budget_(budget),
      measure_(std::move(measure)),
      limit_(jobs_),
      done_(jobs_ > 1 ? count : 0),
      ready_(jobs_ > 1 ? count : 0, 0),
      held_(jobs_ > 1 ? count : 0, 0) {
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

PerWorkList::Item RestoreAhead::fetch(std::size_t i) const noexcept {
    try {
        return fetch_(i);
    } catch (...) {
        return nullptr;
    }
}

// A failed measurement counts as 0 bytes, so the item is admitted as soon as its turn comes.
std::uint64_t RestoreAhead::measure(const PerWorkList::Item& item) const noexcept {
    if (!item) return 0;
    try {
        return measure_ ? measure_(*item) : restore_footprint(*item).bytes;
    } catch (...) {
        return 0;
    }
}

RestoreAhead::Done RestoreAhead::restore(PerWorkList::Item item) const noexcept {
    Done done;
    try {
        done.item = std::move(item);
        if (done.item) done.painting = ImageWork::restore_encoded(*done.item, mode_);
    } catch (...) {
        // Dropping the item too makes a null item the sign of failure.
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
            // Claimed under the lock, so no two helpers get the same position.
            const std::size_t i = next_++;
            lock.unlock();
            PerWorkList::Item item = fetch(i);
            const std::uint64_t cost = measure(item);
            lock.lock();
            // In list order, so that the painting the caller waits for is never passed over.
            changed_.wait(lock, [&] {
                // With a budget of 100 and 70 in use, a cost of 30 starts and 31 waits. The min
                // keeps the unsigned subtraction from wrapping when a lone oversized painting has
                // pushed in_use_ past the budget.
                return stopping_ ||
                       (admitted_ == i &&
                        (in_use_ == 0 || cost <= budget_ - std::min(budget_, in_use_)));
            });
            if (stopping_) return;
            ++admitted_;
            in_use_ += cost;
            changed_.notify_all();
            lock.unlock();
            Done done = restore(std::move(item));
            const std::uint64_t png = done.painting.png.size();
            lock.lock();
            // The footprint gives way to the size of the finished PNG, which stays counted until
            // take().
            in_use_ = in_use_ - cost + png;
            held_[i] = png;
            done_[i] = std::move(done);
            ready_[i] = 1;
            changed_.notify_all();
        }
    });
}

RestoreAhead::Done RestoreAhead::take(std::size_t i) {
    if (helpers_.empty() || i >= count_) return restore(fetch(i));
    std::unique_lock lock(mutex_);
    // With 4 jobs, take(1) raises the limit to 5, opening position 4.
    if (i + jobs_ > limit_) {
        limit_ = i + jobs_;
        changed_.notify_all();
    }
    changed_.wait(lock, [&] { return ready_[i] != 0; });
    Done done = std::move(done_[i]);
    // ready_ stays set, so taking the same position again would return an empty Done.
    done_[i] = Done();
    in_use_ -= held_[i];
    held_[i] = 0;
    changed_.notify_all();
    return done;
}

}  // namespace kestrune
