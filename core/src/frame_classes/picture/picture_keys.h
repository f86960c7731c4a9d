// The main window's picture area for the keyboard: it takes the focus (by Tab or a click) and
// shows it with a focus frame, and Ctrl+C there copies the painting. (Its menu, from the right
// button, the menu key or Shift+F10, is the picture actions'.)
#pragma once

#include <wx/window.h>

namespace kestrune {

class PictureActions;

class PictureKeys {
  public:
    // `area` is the picture area, `picture` the picture shown in it.
    PictureKeys(PictureActions& actions, wxWindow* area, wxWindow* picture);

  private:
    void on_paint(wxPaintEvent& event);
    void on_key_down(wxKeyEvent& event);

    PictureActions& actions_;
    wxWindow* area_;
};

}  // namespace kestrune
