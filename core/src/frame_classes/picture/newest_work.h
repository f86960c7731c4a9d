// Work for a worker thread where only the newest request counts, such as encoding the painting
// that was copied last: one piece runs at a time; a request made meanwhile waits in place of any
// that waited before it, and the running piece's result is dropped once a newer one came. What
// a piece gives back runs on the GUI thread, which never waits for the worker.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "thread_classes/background_threads.h"

namespace kestrune {

class NewestWork {
  public:
    // Runs on the worker (a failure in it goes to standard error under the work's name) and gives
    // what is to be done on the GUI thread with its result.
    using Work = std::function<std::function<void()>()>;
    // Told on the GUI thread when work starts (true) and when none is left (false).
    using Busy = std::function<void(bool busy)>;

    explicit NewestWork(std::string what, Busy busy = {});
    // Waits for the piece running, whose result is then dropped.
    ~NewestWork();
    NewestWork(const NewestWork&) = delete;
    NewestWork& operator=(const NewestWork&) = delete;

    void request(Work work);
    // A piece runs or waits.
    bool busy() const { return running_; }

  private:
    void start(Work work);
    void ended(const std::function<void()>& finish);

    std::string what_;
    Busy busy_;
    bool running_ = false;
    std::optional<Work> waiting_;
    // The workers' way back: gone with this object, so a result that comes later is dropped.
    std::shared_ptr<NewestWork*> self_ = std::make_shared<NewestWork*>(this);
    BackgroundThreads threads_;  // last, so joined first
};

}  // namespace kestrune
