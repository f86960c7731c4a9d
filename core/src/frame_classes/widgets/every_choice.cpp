// Single-choice dialogs that show every entry.
#include "frame_classes/widgets/every_choice.h"

#include <algorithm>

#include <wx/listbox.h>
#include <wx/sizer.h>

namespace kestrune {

namespace {

wxListBox* list_of(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        if (auto* list = dynamic_cast<wxListBox*>(child)) return list;
        if (wxListBox* inner = list_of(child)) return inner;
    }
    return nullptr;
}

}  // namespace

void show_every_choice(wxSingleChoiceDialog& dialog) {
    wxListBox* list = list_of(&dialog);
    if (!list || list->IsEmpty()) return;
    // A GTK list row is its text's height with a few pixels of padding above and below; the
    // list adds a frame around the rows.
    constexpr int row_padding = 8;
    constexpr int frame = 8;
    int row = 0;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        row = std::max(row, list->GetTextExtent(list->GetString(i)).GetHeight());
    const int needed = static_cast<int>(list->GetCount()) * (row + row_padding) + frame;
    const wxSize best = list->GetBestSize();
    if (best.GetHeight() >= needed) return;
    list->SetMinSize(wxSize(best.GetWidth(), needed));
    dialog.GetSizer()->SetSizeHints(&dialog);
    dialog.Centre(wxBOTH);
}

}  // namespace kestrune
