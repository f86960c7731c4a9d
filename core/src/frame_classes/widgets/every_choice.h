// A single-choice dialog tall enough to show every one of its entries.
#pragma once

#include <wx/choicdlg.h>

namespace kestrune {

// Grows the dialog's list (and the dialog with it) so that all its entries show without
// scrolling: wx sizes the list by its own line height, which rows of Chinese text in GTK's
// list exceed. Call before showing; the dialog stays centred on its parent.
void show_every_choice(wxSingleChoiceDialog& dialog);

}  // namespace kestrune
