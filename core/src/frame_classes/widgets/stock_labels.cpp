// Stock labels in the interface language on every dialog.
#include "frame_classes/widgets/stock_labels.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stockitem.h>

namespace kestrune {

namespace {

// The translated stock label without its mnemonic: "确认" where the stock label is "确认(&O)".
// In English, or without the catalogue, this is the English label, which still reads as a stock
// one, and the button keeps GTK's own (which follows LANGUAGE, set for an explicit choice).
wxString plain_stock_label(wxWindowID id) {
    return wxGetStockLabel(id, wxSTOCK_NOFLAGS);
}

bool has_translation(wxWindowID id) {
    return !wxIsStockLabel(id, plain_stock_label(id));
}

class StockLabelHook : public wxModalDialogHook {
  protected:
    int Enter(wxDialog* dialog) override {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            label_message_box(*box);
        } else if (label_stock_buttons(dialog)) {
            dialog->Layout();
        }
        return wxID_NONE;
    }
};

}  // namespace

void label_stock_buttons_of_dialogs() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    static StockLabelHook hook;
    hook.Register();
}

bool label_stock_buttons(wxWindow* window) {
    bool changed = false;
    for (wxWindow* child : window->GetChildren()) {
        auto* button = dynamic_cast<wxButton*>(child);
        const wxWindowID id = child->GetId();
        if (button && wxIsStockID(id) && wxIsStockLabel(id, button->GetLabel()) &&
            has_translation(id)) {
            button->SetLabel(plain_stock_label(id));
            changed = true;
        }
        changed = label_stock_buttons(child) || changed;
    }
    return changed;
}

void label_message_box(wxMessageDialog& box) {
    if (box.HasCustomLabels() || !has_translation(wxID_OK)) return;
    box.SetYesNoCancelLabels(plain_stock_label(wxID_YES), plain_stock_label(wxID_NO),
                             plain_stock_label(wxID_CANCEL));
    box.SetOKLabel(plain_stock_label(wxID_OK));
    box.SetHelpLabel(plain_stock_label(wxID_HELP));
}

}  // namespace kestrune
