// The busy sign of a picture area.
#include "frame_classes/preview_busy_sign.h"

#include <wx/cursor.h>

namespace kestrune {

PreviewBusySign::PreviewBusySign(wxWindow* picture, const wxString& text, const char* name)
    : area_(picture ? picture->GetParent() : nullptr), text_(text), name_(name) {}

void PreviewBusySign::show() {
    if (!area_) return;
    if (!label_) {
        // Not in the area's sizer: it lies over the picture rather than beside it.
        label_ = new wxStaticText(area_, wxID_ANY, text_);
        label_->SetName(name_);
        label_->SetForegroundColour(*wxWHITE);
        label_->SetBackgroundColour(wxColour(60, 60, 60));
    }
    label_->Move(6, 6);
    label_->Show();
    label_->Raise();
    area_->SetCursor(wxCursor(wxCURSOR_WAIT));
}

void PreviewBusySign::hide() {
    if (label_) label_->Hide();
    if (area_) area_->SetCursor(wxNullCursor);
}

bool PreviewBusySign::shown() const {
    return label_ && label_->IsShown();
}

}  // namespace kestrune
