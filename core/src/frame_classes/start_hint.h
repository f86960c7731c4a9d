// The line in the middle of the empty picture area that tells a new user how to start, shown
// while the window has no paintings, in place of an empty or broken picture.
#pragma once

#include <functional>

#include <wx/stattext.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace kestrune {

class StartHint {
  public:
    // Shown over `area` while `wanted` holds; looked at whenever the program is idle, so every
    // way the list empties or fills is followed.
    StartHint(wxWindow* area, std::function<bool()> wanted);
    ~StartHint();
    StartHint(const StartHint&) = delete;
    StartHint& operator=(const StartHint&) = delete;

    bool shown() const;

  private:
    void on_size(wxSizeEvent& event);
    void on_idle(wxIdleEvent& event);
    void follow();
    void place();

    wxWeakRef<wxWindow> area_;
    wxWeakRef<wxStaticText> label_;
    std::function<bool()> wanted_;
    wxString text_;
};

}  // namespace kestrune
