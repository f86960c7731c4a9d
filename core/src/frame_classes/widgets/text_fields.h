// Text fields tall enough for their text.
#pragma once

#include <wx/window.h>

namespace kestrune {

// Makes every one-line text field under `window` at least as tall as a line of its text with
// the field's frame. (GTK's own height for a field does not follow its fonts' scaling: at twice
// the font size it is less than one line of the text.)
void text_fields_fit_their_text(wxWindow& window);

}  // namespace kestrune
