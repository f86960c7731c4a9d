// The full-size viewer's layout.
#include "frame_classes/picture/design_painting_viewer.h"

#include <wx/sizer.h>

#include "frame_classes/widgets/escape_closes.h"

namespace kestrune::design {

// Lays out the viewer window and connects it to its handlers: a single canvas fills the frame
// through a sizer, and its paint, size, mouse and key events go to virtual methods. A derived
// class overrides these and binds nothing itself. The layout runs before the binding, so a size
// event sent during it reaches no handler.
PaintingViewer::PaintingViewer(wxWindow* parent, wxWindowID id, const wxString& title,
                               const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
    // The canvas paints every pixel itself and takes every key, arrows and Esc included.
    m_panel_canvas = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxWANTS_CHARS | wxBORDER_NONE, wxS("m_panel_canvas"));
    // Stops the toolkit from erasing the background before a paint event, which would flicker; the
    // paint handler must therefore cover the whole update area.
    m_panel_canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_panel_canvas, 1, wxEXPAND, 0);
    SetSizer(column);
    Layout();

    // The pointers name virtual methods, so each event reaches the override of the derived class.
    m_panel_canvas->Bind(wxEVT_PAINT, &PaintingViewer::on_paint, this);
    m_panel_canvas->Bind(wxEVT_SIZE, &PaintingViewer::on_size, this);
    m_panel_canvas->Bind(wxEVT_MOUSEWHEEL, &PaintingViewer::on_wheel, this);
    m_panel_canvas->Bind(wxEVT_LEFT_DOWN, &PaintingViewer::on_left_down, this);
    m_panel_canvas->Bind(wxEVT_LEFT_UP, &PaintingViewer::on_left_up, this);
    m_panel_canvas->Bind(wxEVT_MOTION, &PaintingViewer::on_motion, this);
    m_panel_canvas->Bind(wxEVT_MOUSE_CAPTURE_LOST, &PaintingViewer::on_capture_lost, this);
    m_panel_canvas->Bind(wxEVT_KEY_DOWN, &PaintingViewer::on_key_down, this);
    m_panel_canvas->Bind(wxEVT_CHAR, &PaintingViewer::on_char, this);
    m_panel_canvas->Bind(wxEVT_CONTEXT_MENU, &PaintingViewer::on_context_menu, this);
    close_on_escape(*this);
}

}  // namespace kestrune::design
