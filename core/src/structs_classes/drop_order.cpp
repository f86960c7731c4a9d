// The drop targets.
#include "structs_classes/drop_order.h"

#include "frame_classes/main_frame.h"

namespace kestrune {

bool DragOrder::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames) {
    std::vector<std::string> paths;
    paths.reserve(filenames.size());
    for (const auto& name : filenames) paths.push_back(name.utf8_string());
    return frame_.drop_files(paths);
}

}  // namespace kestrune
