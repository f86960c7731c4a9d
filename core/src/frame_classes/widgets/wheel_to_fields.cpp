// Wheel turns handed on to the field under the pointer.
#include "frame_classes/widgets/wheel_to_fields.h"

#include <utility>

namespace kestrune {

// The handler compares positions in screen coordinates, which holder and fields share. The first
// enabled field under the pointer gets a copy of the event carrying its own id and position.
void pass_wheel_to_fields(wxWindow* holder, std::vector<wxWindow*> fields) {
    holder->Bind(wxEVT_MOUSEWHEEL, [holder, fields = std::move(fields)](wxMouseEvent& event) {
        const wxPoint on_screen = holder->ClientToScreen(event.GetPosition());
        for (wxWindow* field : fields) {
            if (!field->IsEnabled() || !field->GetScreenRect().Contains(on_screen)) continue;
            wxMouseEvent turn(event);
            turn.SetEventObject(field);
            turn.SetId(field->GetId());
            turn.SetPosition(field->ScreenToClient(on_screen));
            field->ProcessWindowEvent(turn);
            return;
        }
        // No field took the turn, so holder's other handlers still get it.
        event.Skip();
    });
}

}  // namespace kestrune
