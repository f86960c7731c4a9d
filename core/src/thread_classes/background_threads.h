// Threads that may outlive the window that started them, such as a fetch whose dialog was
// closed: kept here until they have ended, and waited for at the latest when the owner goes, at
// the end of the program. Nobody waits for them before that.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestrune {

class BackgroundThreads {
  public:
    BackgroundThreads() = default;
    // Joins every thread: each must be on its way to its end by then (a fetch is cancelled
    // when its dialog closes).
    ~BackgroundThreads();
    BackgroundThreads(const BackgroundThreads&) = delete;
    BackgroundThreads& operator=(const BackgroundThreads&) = delete;

    // Runs `body` on a new thread; a failure in it goes to standard error under `what`.
    // Threads that have ended are joined first, which takes no time.
    void start(std::string what, std::function<void()> body);
    // How many threads have not ended yet.
    std::size_t running() const;

  private:
    struct Entry {
        std::shared_ptr<std::atomic<bool>> ended;
        std::thread thread;
    };
    void join_ended();  // with the mutex held

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace kestrune
