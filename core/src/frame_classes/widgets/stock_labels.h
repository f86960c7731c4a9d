// wx's stock button labels (OK, Cancel, Apply, Save, Yes, No…) and the buttons of message boxes
// in the interface language, whatever the machine's locale.
#pragma once

class wxMessageDialog;
class wxWindow;

namespace kestrune {

// From then on labels the stock buttons of every modal dialog (message boxes included) with wx's
// stock labels as the translations in use give them (wx's own catalogue, loaded for the interface
// language, not through a wxLocale, so the labels do not follow the process locale), just before
// the dialog shows. Once is enough; more calls change nothing.
void label_stock_buttons_of_dialogs();

// Gives every stock button under `window` wx's translated stock label as plain text; returns
// whether any label changed. GTK draws a button with a stock label through its own stock item,
// which follows the machine's language, so the label must not read as a stock one.
bool label_stock_buttons(wxWindow* window);

// The same for a message box, whose buttons GTK makes itself.
void label_message_box(wxMessageDialog& box);

}  // namespace kestrune
