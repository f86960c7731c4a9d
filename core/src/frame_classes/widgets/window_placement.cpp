// Centred and cascaded windows under a window manager.
#include "frame_classes/widgets/window_placement.h"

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

}  // namespace

void centre_where_it_opens(wxTopLevelWindow& window) {
    open_where_placed(window);
    window.Centre(wxBOTH);
}

void cascade_where_it_opens(wxTopLevelWindow& window, const wxTopLevelWindow* previous) {
    open_where_placed(window);
    if (previous) {
        const int step = scaled(window, cascade_step);
        const wxRect next(previous->GetPosition() + wxPoint(step, step), window.GetSize());
        if (work_area(*previous).Contains(next)) {
            window.Move(next.GetPosition());
            return;
        }
    }
    window.CentreOnScreen();
}

}  // namespace kestrune
