// Esc closes a dialog the way its close box does, also a dialog without a Cancel button.
#pragma once

#include <wx/dialog.h>

namespace kestrune {

// From then on Esc (without modifiers) asks the dialog to close, exactly as the close box does:
// the dialog's own close handling decides (a question, Cancel's handler, or ending the modal run).
void close_on_escape(wxDialog& dialog);

}  // namespace kestrune
