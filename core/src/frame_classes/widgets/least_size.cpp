// Least client sizes without the sharing of spare room.
#include "frame_classes/widgets/least_size.h"

#include <utility>
#include <vector>

#include <wx/sizer.h>

namespace kestrune {

namespace {

using Shares = std::vector<std::pair<wxSizerItem*, int>>;

// Sets every share under the sizer to 0 (nested sizers and the sizers of child windows too),
// keeping the old ones; the windows whose sizers changed forget their cached best size.
void set_aside(wxSizer* sizer, wxWindow* owner, Shares& shares) {
    if (!sizer) return;
    for (wxSizerItem* item : sizer->GetChildren()) {
        if (item->GetProportion() != 0) {
            shares.emplace_back(item, item->GetProportion());
            item->SetProportion(0);
        }
        if (item->IsSizer()) set_aside(item->GetSizer(), owner, shares);
        if (item->IsWindow()) set_aside(item->GetWindow()->GetSizer(), item->GetWindow(), shares);
    }
    owner->InvalidateBestSize();
}

void forget_best_sizes(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) forget_best_sizes(child);
    window->InvalidateBestSize();
}

}  // namespace

wxSize least_client_size(wxWindow* window) {
    wxSizer* sizer = window->GetSizer();
    if (!sizer) return window->GetClientSize();
    Shares shares;
    set_aside(sizer, window, shares);
    const wxSize least = sizer->ComputeFittingClientSize(window);
    for (const auto& [item, proportion] : shares) item->SetProportion(proportion);
    forget_best_sizes(window);
    return least;
}

}  // namespace kestrune
