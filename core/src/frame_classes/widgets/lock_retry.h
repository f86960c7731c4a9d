// A dialog's save that another program's save may hold up: the data file's lock is tried
// without waiting, and while it is held the save is tried again for a few seconds with the
// dialog's controls disabled and the busy cursor shown, the event loop running all along.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include <wx/timer.h>
#include <wx/window.h>

namespace kestrune {

class LockRetry {
  public:
    explicit LockRetry(wxWindow* dialog);
    ~LockRetry();
    LockRetry(const LockRetry&) = delete;
    LockRetry& operator=(const LockRetry&) = delete;

    // Runs `attempt` now. When it throws files::LockBusy it runs again a little later, as long
    // as the lock stays held, until the patience is used up; then the user is told that another
    // program is saving, and the dialog is theirs again with everything as it was. Whatever
    // else `attempt` does (its own success and failures) is its own business; a failure that
    // leaves a later attempt goes to standard error.
    void run(std::function<void()> attempt);
    // A save waits for the lock.
    bool waiting() const { return static_cast<bool>(attempt_); }
    // How long a save waits for the lock before it gives up.
    void set_patience(std::chrono::milliseconds patience) { patience_ = patience; }

  private:
    class Timer : public wxTimer {
      public:
        explicit Timer(LockRetry& wait) : wait_(wait) {}
        void Notify() override { wait_.try_again(); }

      private:
        LockRetry& wait_;
    };

    void begin_wait();
    void end_wait();
    void try_again();

    wxWindow* dialog_;
    Timer timer_;
    std::function<void()> attempt_;  // the waiting save
    std::chrono::steady_clock::time_point give_up_at_;
    std::chrono::milliseconds patience_{3000};
    std::vector<wxWindow*> disabled_;  // the controls the wait disabled
};

}  // namespace kestrune
