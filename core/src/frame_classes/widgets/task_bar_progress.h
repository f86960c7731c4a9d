// A batch export's progress on the window's task bar button, where the desktop has one that shows
// progress (Windows); elsewhere nothing.
#pragma once

#include <wx/frame.h>

namespace kestrune {

class TaskBarProgress {
  public:
    explicit TaskBarProgress(wxFrame* frame) : frame_(frame) {}

    void show(int percent);  // 0 to 100
    void clear();

  private:
    wxFrame* frame_;
};

}  // namespace kestrune
