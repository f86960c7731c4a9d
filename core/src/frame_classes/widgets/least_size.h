// The room a window's controls need at their least sizes.
#pragma once

#include <wx/window.h>

namespace kestrune {

// The client size the window's controls need, each at its least size. wx's own minimum for a
// sizer whose items share spare room keeps their shares exact, and so asks for more than the
// items need (two items sharing equally ask for twice the larger one); the shares are set aside
// while measuring and put back after.
wxSize least_client_size(wxWindow* window);

}  // namespace kestrune
