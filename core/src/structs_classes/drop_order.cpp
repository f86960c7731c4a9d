// The drop targets.
#include "structs_classes/drop_order.h"

#include "frame_classes/main_frame.h"

namespace kestrune {

// Passes dropped files to the main frame as UTF-8 paths in one batch. All three handlers ask
// takes_drops() afresh, so a drop is still refused when the frame stopped taking them after the
// drag entered.
wxDragResult DragOrder::OnEnter(wxCoord, wxCoord, wxDragResult def) {
    return frame_.takes_drops() ? def : wxDragNone;
}

wxDragResult DragOrder::OnDragOver(wxCoord, wxCoord, wxDragResult def) {
    return frame_.takes_drops() ? def : wxDragNone;
}

bool DragOrder::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames) {
    if (!frame_.takes_drops()) return false;
    std::vector<std::string> paths;
    paths.reserve(filenames.size());
    for (const auto& name : filenames) paths.push_back(name.utf8_string());
    return frame_.drop_files(paths);
}

}  // namespace kestrune
