// The drop targets: the main window's tree takes dropped files and folders.
#pragma once

#include <wx/dnd.h>

namespace kestrune {

class MainFrame;

class DragOrder : public wxFileDropTarget {
  public:
    explicit DragOrder(MainFrame& frame) : frame_(frame) {}

    // No drop while a modal dialog is open: the window takes no input then.
    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;

  private:
    MainFrame& frame_;
};

}  // namespace kestrune
