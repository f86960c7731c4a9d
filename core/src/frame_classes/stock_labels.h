// wx's stock button labels (OK, Cancel, Apply, Save, Yes, No…) and the buttons of message boxes
// in Simplified Chinese, whatever the machine's locale.
#pragma once

class wxMessageDialog;
class wxWindow;

namespace kestrune {

// Loads wx's own Simplified Chinese catalogue for the language it names, not through a wxLocale,
// so the labels do not follow the process locale, and from then on labels the stock buttons of
// every modal dialog (message boxes included) with it just before the dialog shows.
void use_chinese_stock_labels();

// Gives every stock button under `window` wx's translated stock label as plain text; returns
// whether any label changed. GTK draws a button with a stock label through its own stock item,
// which follows the machine's language, so the label must not read as a stock one.
bool label_stock_buttons(wxWindow* window);

// The same for a message box, whose buttons GTK makes itself.
void label_message_box(wxMessageDialog& box);

}  // namespace kestrune
