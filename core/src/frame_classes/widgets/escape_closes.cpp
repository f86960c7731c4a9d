// Esc as the close box.
#include "frame_classes/widgets/escape_closes.h"

namespace kestrune {

void close_on_escape(wxTopLevelWindow& window) {
    // wx turns Esc into a Cancel click only where a Cancel button exists; the close box goes
    // through Close() in every dialog and window, so Esc does too.
    window.Bind(wxEVT_CHAR_HOOK, [&window](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
            window.Close();
            return;
        }
        event.Skip();
    });
}

}  // namespace kestrune
