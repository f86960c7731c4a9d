// Window sizes that follow the display's scale and what the controls need.
#pragma once

#include <wx/toplevel.h>

namespace kestrune {

// How much larger than at 100 % the window's text is drawn: 1 at 100 %, 1.5 at 150 % (GTK's
// font scaling, GDK_DPI_SCALE included, or on Windows the screen's DPI).
double display_scale(const wxWindow& window);

// A length or size laid out for 100 %, at the window's scale.
int scaled(const wxWindow& window, int length);
wxSize scaled(const wxWindow& window, wxSize size);

// The work area (the screen less task bars and panels) of the display the window is on.
wxRect work_area(const wxWindow& window);

// Sizes a top-level window laid out as `size_at_100` (and, when given, no smaller than
// `least_at_100`) for the display's scale and for its contents: the scaled size within the
// screen, grown to what its controls need. A dialog whose controls need more room than the
// screen has shows them in a scrolled area instead, its standard buttons below it.
void size_from_contents(wxTopLevelWindow& window, wxSize size_at_100,
                        wxSize least_at_100 = wxDefaultSize);

}  // namespace kestrune
