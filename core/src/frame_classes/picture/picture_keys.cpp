// Focus and keys of the picture area.
#include "frame_classes/picture/picture_keys.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/pen.h>
#include <wx/settings.h>

#include "base/guard.h"
#include "frame_classes/picture/picture_actions.h"

namespace kestrune {

PictureKeys::PictureKeys(PictureActions& actions, wxWindow* area, wxWindow* picture)
    : actions_(actions), area_(area) {
    // A click on the picture is a click on the area: it takes the focus, as the tree does.
    for (wxWindow* window : {area, picture})
        window->Bind(wxEVT_LEFT_DOWN, [area](wxMouseEvent& event) {
            event.Skip();
            if (!area->HasFocus()) area->SetFocus();
        });
    area->Bind(wxEVT_PAINT, &PictureKeys::on_paint, this);
    area->Bind(wxEVT_KEY_DOWN, &PictureKeys::on_key_down, this);
    const auto refresh = [area](wxEvent& event) {
        event.Skip();
        area->Refresh();
    };
    area->Bind(wxEVT_SET_FOCUS, refresh);
    area->Bind(wxEVT_KILL_FOCUS, refresh);
    // The frame is drawn on the visible part: scrolling would carry it away.
    for (const auto& type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
          wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
          wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        area->Bind(type, refresh);
}

void PictureKeys::on_paint(wxPaintEvent&) {
    wxPaintDC dc(area_);
    if (!area_->HasFocus()) return;
    // Around the picture, in the border the area keeps free of it.
    const int width = std::max(1, area_->FromDIP(2));
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), width));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    wxRect frame(area_->GetClientSize());
    frame.Deflate(width / 2 + 1);
    dc.DrawRectangle(frame);
}

void PictureKeys::on_key_down(wxKeyEvent& event) {
    if (event.GetKeyCode() == 'C' && event.GetModifiers() == wxMOD_CONTROL) {
        run_guarded("copy", [this] { actions_.copy(); });
        return;
    }
    event.Skip();
}

}  // namespace kestrune
