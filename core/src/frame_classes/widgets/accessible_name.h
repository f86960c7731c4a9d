// Names that screen readers and other assistive tools read for controls that show no text of
// their own (icon buttons, the tree, the picture area, unlabelled fields).
#pragma once

#include <string>

#include <wx/string.h>
#include <wx/window.h>

namespace kestrune {

// Gives `window` the name assistive tools read for it.
void set_accessible_name(wxWindow& window, const wxString& name);

// An icon-only button: `text` is both its tooltip and its accessible name.
void describe_icon_button(wxWindow& button, const wxString& text);

// The name assistive tools read for `window` (UTF-8); empty where the toolkit has none or does
// not tell.
std::string accessible_name(wxWindow& window);

}  // namespace kestrune
