// Esc closes a dialog or window the way its close box does, also a dialog without a Cancel
// button.
#pragma once

#include <wx/toplevel.h>

namespace kestrune {

// From then on Esc (without modifiers) asks the window to close, exactly as the close box does:
// the window's own close handling decides (a question, Cancel's handler, or ending the modal
// run of a dialog).
void close_on_escape(wxTopLevelWindow& window);

}  // namespace kestrune
