// Waiting for the data file's lock without stopping the event loop.
#include "frame_classes/widgets/lock_retry.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <utility>

#include "base/guard.h"
#include "base/translation.h"
#include "frame_classes/gui_bridge.h"
#include "platform/file_lock.h"

namespace kestrune {

namespace {

// Often enough that a save goes on soon after the other program lets go.
constexpr std::chrono::milliseconds retry_every{150};

}  // namespace

LockRetry::LockRetry(wxWindow* dialog) : dialog_(dialog), timer_(*this) {}

LockRetry::~LockRetry() {
    timer_.Stop();
    if (waiting()) end_wait();
}

void LockRetry::run(std::function<void()> attempt) {
    if (waiting()) return;  // the controls that start a save are disabled meanwhile
    try {
        attempt();
        return;
    } catch (const files::LockBusy&) {
    }
    attempt_ = std::move(attempt);
    give_up_at_ = std::chrono::steady_clock::now() + patience_;
    begin_wait();
}

void LockRetry::begin_wait() {
    disabled_.clear();
    for (wxWindow* child : dialog_->GetChildren()) {
        if (child->IsTopLevel() || !child->IsThisEnabled()) continue;
        child->Disable();
        disabled_.push_back(child);
    }
    wxBeginBusyCursor();
    timer_.Start(static_cast<int>(retry_every.count()), wxTIMER_ONE_SHOT);
}

void LockRetry::end_wait() {
    attempt_ = nullptr;
    for (wxWindow* child : disabled_) child->Enable();
    disabled_.clear();
    wxEndBusyCursor();
}

void LockRetry::try_again() {
    std::function<void()> attempt = attempt_;
    bool busy = false;
    run_guarded("save", [&] {
        try {
            attempt();
        } catch (const files::LockBusy&) {
            busy = true;
        }
    });
    if (busy && std::chrono::steady_clock::now() < give_up_at_) {
        timer_.Start(static_cast<int>(retry_every.count()), wxTIMER_ONE_SHOT);
        return;
    }
    // The dialog is the user's again before they are told, so that the box can be answered
    // and the save tried again at once.
    end_wait();
    if (busy) error_box(dialog_, tr("另一个程序正在保存该文件，请稍后再试"));
}

}  // namespace kestrune
