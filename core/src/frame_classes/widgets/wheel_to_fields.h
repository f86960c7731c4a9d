// Mouse-wheel turns over text fields: GTK gives a one-line text field no wheel events and hands
// them to the window beneath it instead.
#pragma once

#include <vector>

#include <wx/window.h>

namespace kestrune {

// From then on a wheel turn that reaches `holder` over one of `fields` (children of `holder`) is
// handed on to that field as its own wheel event, so the field's wheel handler runs whichever
// window the toolkit gave the turn to. Turns elsewhere on `holder` are left alone.
void pass_wheel_to_fields(wxWindow* holder, std::vector<wxWindow*> fields);

}  // namespace kestrune
