// Input through the X server as a user gives it: XTest events with xdotool, and files dragged
// from another program (XDND). GTK filters some input (wheel turns over text fields, drops
// between programs) in ways that toolkit events made in the test would not show.
#pragma once

#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/window.h>

namespace kestrune::testing {

// Whether the tests can give input through the X server: not from a Windows build, whose
// programs see X only through Wine.
bool x_input_available();

// Runs xdotool with `args`, running the event loop meanwhile; true when it ended well.
bool xdotool(const std::vector<std::string>& args);

// The middle of a window, on the screen.
wxPoint screen_centre(const wxWindow* window);

// Moves the pointer to `at` on the screen and turns the wheel once per click: button 4 turns it
// away from the user, 5 towards. True when xdotool did it.
bool wheel_at(wxPoint at, int button, int clicks = 1);

// Drags `files` from a window of another program and drops them at `to` on the screen; true
// once that program says the drag has ended.
bool drop_from_another_program(const std::vector<std::string>& files, wxPoint to);

}  // namespace kestrune::testing
