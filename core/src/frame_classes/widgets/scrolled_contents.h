// A dialog's controls in a scrolled area, for screens too small to show them all.
#pragma once

#include <wx/dialog.h>

namespace kestrune {

// Moves every control of the dialog into one scrolled area that fills it; the standard button
// row (OK, Cancel, …) stays below the area, always in view.
void scroll_contents(wxDialog& dialog);

}  // namespace kestrune
