// Text field heights.
#include "frame_classes/widgets/text_fields.h"

#include <wx/textctrl.h>

namespace kestrune {

void text_fields_fit_their_text(wxWindow& window) {
    for (wxWindow* child : window.GetChildren()) {
        text_fields_fit_their_text(*child);
#ifdef __WXGTK__
        if (!dynamic_cast<wxTextEntry*>(child)) continue;
        if (auto* text = dynamic_cast<wxTextCtrl*>(child); text && text->IsMultiLine()) continue;
        // A field's frame: 4 pixels of padding and a 1-pixel border above and below the line.
        constexpr int frame = 10;
        const int needed = child->GetCharHeight() + frame;
        if (child->GetEffectiveMinSize().GetHeight() < needed)
            child->SetMinSize(wxSize(child->GetMinSize().GetWidth(), needed));
#endif
    }
}

}  // namespace kestrune
