// Layout of the full-size viewer window: one canvas that fills the frame; every handler only
// passes the event on.
#pragma once

#include <wx/frame.h>
#include <wx/window.h>

namespace kestrune::design {

// Holds the one canvas of the viewer window and a virtual handler for each event bound to it. The
// constructor makes the canvas and binds the events; a derived class overrides the handlers it
// needs.
class PaintingViewer : public wxFrame {
  public:
    explicit PaintingViewer(wxWindow* parent, wxWindowID id = wxID_ANY,
                            const wxString& title = wxEmptyString,
                            const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxSize(800, 600),
                            long style = wxDEFAULT_FRAME_STYLE);

  protected:
    // A child of the frame, which destroys it; it exists once this constructor has run, so derived
    // constructors may use it.
    wxWindow* m_panel_canvas;

    // Skip lets the toolkit's own handling go on; an override that leaves it out ends the event
    // there.
    virtual void on_paint(wxPaintEvent& event) { event.Skip(); }
    virtual void on_size(wxSizeEvent& event) { event.Skip(); }
    virtual void on_wheel(wxMouseEvent& event) { event.Skip(); }
    virtual void on_left_down(wxMouseEvent& event) { event.Skip(); }
    virtual void on_left_up(wxMouseEvent& event) { event.Skip(); }
    virtual void on_motion(wxMouseEvent& event) { event.Skip(); }
    virtual void on_capture_lost(wxMouseCaptureLostEvent& event) { event.Skip(); }
    virtual void on_key_down(wxKeyEvent& event) { event.Skip(); }
    virtual void on_char(wxKeyEvent& event) { event.Skip(); }
    virtual void on_context_menu(wxContextMenuEvent& event) { event.Skip(); }
};

}  // namespace kestrune::design
