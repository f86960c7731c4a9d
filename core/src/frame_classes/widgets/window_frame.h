// The frame a window manager draws around a top-level window: title bar and borders.
#pragma once

#include <wx/toplevel.h>

namespace kestrune {

// What the frame adds around the window that the toolkit does not count in the window's size
// yet. wxGTK learns the frame from the window manager only once a window of the same kind has
// been shown, and counts none before; a usual title bar and borders are allowed for then, so
// that a window sized and placed before it is shown fits the screen with its frame. Nothing
// once the toolkit knows the frame, and nothing on Windows, which always counts it.
wxSize frame_not_counted(const wxTopLevelWindow& window);

// The window's size on the screen with its whole frame.
wxSize outer_size(const wxTopLevelWindow& window);

// Where the window lies on the screen with its whole frame. Shown under a window manager, that
// is the frame the manager drew; without one, the window with room for a title bar and borders,
// as a manager would frame it where the window asked to be.
wxRect outer_rect(const wxTopLevelWindow& window);

}  // namespace kestrune
