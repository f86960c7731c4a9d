// Newest-wins work on a worker.
#include "frame_classes/picture/newest_work.h"

#include <utility>

#include <wx/app.h>

#include "base/guard.h"

namespace kestrune {

// Runs one piece of work at a time on a worker and brings its result back through the GUI thread's
// event queue. A request starts at once or is parked in waiting_; ended then starts the parked
// piece or runs the result. The state has no lock, so requests belong on the GUI thread.
NewestWork::NewestWork(std::string what, Busy busy)
    : what_(std::move(what)), busy_(std::move(busy)) {}

NewestWork::~NewestWork() {
    *self_ = nullptr;
}

void NewestWork::request(Work work) {
    if (running_) {
        waiting_ = std::move(work);
        return;
    }
    if (busy_) busy_(true);
    start(std::move(work));
}

void NewestWork::start(Work work) {
    running_ = true;
    std::weak_ptr<NewestWork*> self = self_;
    threads_.start(what_, [what = what_, work = std::move(work), self] {
        std::function<void()> finish;
        run_guarded(what, [&] { finish = work(); });
        // Always answered, so that the next piece can start.
        if (!wxTheApp) return;
        wxTheApp->CallAfter([self, finish = std::move(finish)] {
            const auto owner = self.lock();
            if (owner && *owner) (*owner)->ended(finish);
        });
    });
}

void NewestWork::ended(const std::function<void()>& finish) {
    running_ = false;
    if (waiting_) {
        start(*std::exchange(waiting_, std::nullopt));
        return;
    }
    // The result may itself make a request, which sets running_ again; busy_(false) is then held
    // back.
    if (finish) run_guarded(what_, finish);
    if (busy_ && !running_) busy_(false);
}

}  // namespace kestrune
