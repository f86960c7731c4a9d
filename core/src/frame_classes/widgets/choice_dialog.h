// The single-choice dialog of the program's choosers.
#pragma once

#include <wx/choicdlg.h>

namespace kestrune {

// A single-choice dialog that ends once, however many of its controls ask it to. GTK reports
// Enter on the list both as a double click on the row and as a press of the default button; the
// second request could otherwise reach the dialog once its run has ended, inside whatever
// dialog the choice opened next, and trip wx's check.
class ChoiceDialog : public wxSingleChoiceDialog {
  public:
    using wxSingleChoiceDialog::wxSingleChoiceDialog;

    void EndModal(int code) override {
        if (IsModal()) wxSingleChoiceDialog::EndModal(code);
    }
};

}  // namespace kestrune
