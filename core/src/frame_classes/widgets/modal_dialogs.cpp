// Open modal dialogs.
#include "frame_classes/widgets/modal_dialogs.h"

#include <algorithm>

namespace kestrune {

// Holds weak references to the dialogs between Enter and Exit. One destroyed before its Exit turns
// null and is dropped here, so it can't keep the answer true.
bool ModalDialogs::any_open() {
    std::erase_if(open_, [](const wxWeakRef<wxDialog>& dialog) { return !dialog; });
    return !open_.empty();
}

int ModalDialogs::Enter(wxDialog* dialog) {
    open_.emplace_back(dialog);
    return wxID_NONE;  // it is shown as usual
}

void ModalDialogs::Exit(wxDialog* dialog) {
    const auto it = std::find_if(open_.begin(), open_.end(),
                                 [dialog](const wxWeakRef<wxDialog>& d) { return d == dialog; });
    if (it != open_.end()) open_.erase(it);
}

}  // namespace kestrune
