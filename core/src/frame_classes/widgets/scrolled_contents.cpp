// Scrolled dialog contents.
#include "frame_classes/widgets/scrolled_contents.h"

#include <vector>

#include <wx/scrolwin.h>
#include <wx/sizer.h>

namespace kestrune {

namespace {

// Takes the standard button row out of the sizer tree; nullptr when there is none.
wxStdDialogButtonSizer* take_button_row(wxSizer* sizer) {
    for (wxSizerItem* item : sizer->GetChildren()) {
        wxSizer* inner = item->GetSizer();
        if (!inner) continue;
        if (auto* row = dynamic_cast<wxStdDialogButtonSizer*>(inner)) {
            // Detach unlinks the row without deleting it, so the caller must place it in another
            // sizer. It also changes the list being walked, hence the return at once.
            sizer->Detach(row);
            return row;
        }
        if (wxStdDialogButtonSizer* row = take_button_row(inner)) return row;
    }
    return nullptr;
}

}  // namespace

void scroll_contents(wxDialog& dialog) {
    wxSizer* contents = dialog.GetSizer();
    if (!contents) return;
    wxStdDialogButtonSizer* buttons = take_button_row(contents);

    auto* area = new wxScrolledWindow(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxTAB_TRAVERSAL | wxHSCROLL | wxVSCROLL | wxBORDER_NONE,
                                      wxS("scrolled_contents"));
    // Reparent changes the dialog's own child list, so the children are collected first. The row's
    // buttons are left out and stay children of the dialog.
    std::vector<wxWindow*> moved;
    for (wxWindow* child : dialog.GetChildren())
        if (child != area && !(buttons && buttons->GetItem(child))) moved.push_back(child);
    for (wxWindow* child : moved) child->Reparent(area);

    auto* top = new wxBoxSizer(wxVERTICAL);
    // With false the old sizer is not deleted, as the area takes it over next.
    dialog.SetSizer(top, false);
    area->SetSizer(contents);
    area->SetScrollRate(10, 10);
    // A least size of zero lets the dialog get smaller than its contents, which then scroll.
    area->SetMinSize(wxSize(0, 0));
    top->Add(area, 1, wxEXPAND, 0);
    if (buttons) top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    area->FitInside();
}

}  // namespace kestrune
