// Windows open where the program places them, under a window manager as well as without one.
#pragma once

#include <wx/toplevel.h>

namespace kestrune {

// Centres the window (on its parent, or on the screen without one) and makes it open there.
// wxGTK creates a window at once but, under a window manager, maps it only after the manager
// has told the size of its frame; GTK then maps it where it was created, at 0,0, and the manager
// takes that for the program's chosen place. Shown at once, the window keeps its place.
void centre_where_it_opens(wxTopLevelWindow& window);

// Opens the window, sized already, as editors cascade theirs: a title bar's height down and
// right of `previous`, the window of its kind opened last. Without one, or where the window would
// leave the work area of `previous`'s screen, it opens centred on the screen, its kind's first
// place. Like centre_where_it_opens, it keeps that place under a window manager.
void cascade_where_it_opens(wxTopLevelWindow& window, const wxTopLevelWindow* previous);

}  // namespace kestrune
