// Centred windows under a window manager.
#include "frame_classes/window_placement.h"

namespace kestrune {

namespace {

#ifdef __WXGTK__
// wxGTK keeps the switch for its deferred first show to its derived classes; this one hands it
// on for any window.
struct DeferredShow : wxTopLevelWindow {
    static void turn_off(wxTopLevelWindow& window) { window.*(&DeferredShow::m_deferShow) = false; }
};
#endif

}  // namespace

void centre_where_it_opens(wxTopLevelWindow& window) {
#ifdef __WXGTK__
    DeferredShow::turn_off(window);
#endif
    window.Centre(wxBOTH);
}

}  // namespace kestrune
