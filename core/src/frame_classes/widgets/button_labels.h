// What button labels need across.
#pragma once

#include <wx/button.h>
#include <wx/sizer.h>

namespace kestrune {

// The width the button's label needs with the button's own padding: its best width without the
// toolkit's least width of a default button.
int label_width(wxButton& button);

// The width a row needs for every button in it to show its whole label, with each item's
// border and whatever else the row holds at its least width.
int labels_width(wxSizer& row);

}  // namespace kestrune
