// Esc as the close box.
#include "frame_classes/escape_closes.h"

namespace kestrune {

void close_on_escape(wxDialog& dialog) {
    // wx turns Esc into a Cancel click only where a Cancel button exists; the close box goes
    // through Close() in every dialog, so Esc does too.
    dialog.Bind(wxEVT_CHAR_HOOK, [&dialog](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
            dialog.Close();
            return;
        }
        event.Skip();
    });
}

}  // namespace kestrune
