// Windows open where the program places them, under a window manager as well as without one.
#pragma once

#include <wx/toplevel.h>

namespace kestrune {

// Centres the window (on its parent, or on the screen without one) and makes it open there.
// wxGTK creates a window at once but, under a window manager, maps it only after the manager
// has told the size of its frame; GTK then maps it where it was created, at 0,0, and the manager
// takes that for the program's chosen place. Shown at once, the window keeps its place.
void centre_where_it_opens(wxTopLevelWindow& window);

}  // namespace kestrune
