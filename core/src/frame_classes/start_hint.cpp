// The start hint of the picture area.
#include "frame_classes/start_hint.h"

#include <algorithm>
#include <utility>

#include <wx/settings.h>

#include "frame_classes/widgets/ui_text.h"

namespace kestrune {

StartHint::StartHint(wxWindow* area, std::function<bool()> wanted)
    : area_(area),
      wanted_(std::move(wanted)),
      text_(wx_tr("把文件夹拖到左边的列表中，或按 Ctrl+O 打开文件夹")) {
    if (!area_) return;
    // Not in the area's sizer: it lies over the picture control rather than beside it.
    label_ = new wxStaticText(area_, wxID_ANY, text_, wxDefaultPosition, wxDefaultSize,
                              wxALIGN_CENTRE_HORIZONTAL, wxS("m_staticText_start_hint"));
    label_->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    label_->Hide();
    area_->Bind(wxEVT_SIZE, &StartHint::on_size, this);
    area_->Bind(wxEVT_IDLE, &StartHint::on_idle, this);
    follow();
}

StartHint::~StartHint() {
    if (!area_) return;
    area_->Unbind(wxEVT_SIZE, &StartHint::on_size, this);
    area_->Unbind(wxEVT_IDLE, &StartHint::on_idle, this);
}

void StartHint::on_size(wxSizeEvent& event) {
    event.Skip();
    place();
}

void StartHint::on_idle(wxIdleEvent& event) {
    event.Skip();
    follow();
}

bool StartHint::shown() const {
    return label_ && label_->IsShown();
}

void StartHint::follow() {
    if (!label_) return;
    const bool wanted = wanted_();
    if (wanted == label_->IsShown()) return;
    label_->Show(wanted);
    if (wanted) place();
}

void StartHint::place() {
    if (!area_ || !label_ || !label_->IsShown()) return;
    const wxSize room = area_->GetClientSize();
    // One line where it fits; a narrow area breaks it rather than cut it off.
    label_->SetLabelText(text_);
    const int margin = area_->FromDIP(10);
    if (label_->GetBestSize().x > room.x - 2 * margin)
        label_->Wrap(std::max(room.x - 2 * margin, area_->FromDIP(60)));
    const wxSize size = label_->GetBestSize();
    label_->SetSize(size);
    label_->Move(std::max((room.x - size.x) / 2, 0), std::max((room.y - size.y) / 2, 0));
    label_->Raise();
}

}  // namespace kestrune
