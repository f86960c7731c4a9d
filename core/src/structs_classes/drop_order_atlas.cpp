// The atlas dialog's drop target.
#include "structs_classes/drop_order_atlas.h"

#include <utility>

#include "base/guard.h"

namespace kestrune {

AtlasDropOrder::AtlasDropOrder(wxWindow*, Callback callback) : callback_(std::move(callback)) {}

bool AtlasDropOrder::is_atlas_path(const wxString& path) {
    return path.EndsWith(wxS("atlas")) || path.EndsWith(wxS("atlas.txt"));
}

bool AtlasDropOrder::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames) {
    for (const wxString& path : filenames) {
        if (!is_atlas_path(path)) continue;
        // Called from the toolkit's drop handling: nothing may escape from here.
        if (callback_) run_guarded("atlas drop", [&] { callback_(path); });
        break;
    }
    return true;
}

}  // namespace kestrune
