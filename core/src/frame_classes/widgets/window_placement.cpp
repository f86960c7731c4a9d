// Centred and cascaded windows under a window manager.
#include "frame_classes/widgets/window_placement.h"

#include <algorithm>

#include "frame_classes/widgets/window_frame.h"
#include "frame_classes/widgets/window_size.h"

namespace kestrune {

namespace {

// How far each cascaded window opens from the one before, at 100 %: about a title bar.
constexpr int cascade_step = 30;

#ifdef __WXGTK__
// wxGTK keeps the switch for its deferred first show to its derived classes; this one hands it
// on for any window.
struct DeferredShow : wxTopLevelWindow {
    static void turn_off(wxTopLevelWindow& window) { window.*(&DeferredShow::m_deferShow) = false; }
};
#endif

void open_where_placed([[maybe_unused]] wxTopLevelWindow& window) {
#ifdef __WXGTK__
    DeferredShow::turn_off(window);
#endif
}

// The place of the window's whole frame, its size `outer`, moved where needed to lie within
// `area` (its top left kept in view where it is larger).
wxPoint within(wxPoint place, wxSize outer, const wxRect& area) {
    place.x = std::max(area.GetLeft(), std::min(place.x, area.GetRight() + 1 - outer.GetWidth()));
    place.y = std::max(area.GetTop(), std::min(place.y, area.GetBottom() + 1 - outer.GetHeight()));
    return place;
}

// Centres the window's whole frame, the title bar included, on `over` and within the work area.
void centre_on(wxTopLevelWindow& window, const wxRect& over) {
    const wxSize outer = outer_size(window);
    const wxPoint centred(over.GetLeft() + (over.GetWidth() - outer.GetWidth()) / 2,
                          over.GetTop() + (over.GetHeight() - outer.GetHeight()) / 2);
    window.Move(within(centred, outer, work_area(window)));
}

}  // namespace

void centre_where_it_opens(wxTopLevelWindow& window) {
    open_where_placed(window);
    wxWindow* parent = window.GetParent();
    if (parent && parent->IsShown()) {
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(parent))) {
            centre_on(window, outer_rect(*top));
            return;
        }
    }
    centre_on(window, work_area(window));
}

void cascade_where_it_opens(wxTopLevelWindow& window, const wxTopLevelWindow* previous) {
    open_where_placed(window);
    if (previous) {
        const int step = scaled(window, cascade_step);
        const wxRect next(outer_rect(*previous).GetPosition() + wxPoint(step, step),
                          outer_size(window));
        if (work_area(*previous).Contains(next)) {
            window.Move(next.GetPosition());
            return;
        }
    }
    centre_on(window, work_area(window));
}

}  // namespace kestrune
