// The face drop target.
#include "structs_classes/drop_order_face.h"

#include "base/guard.h"

namespace kestrune {

// Turns a drop into UTF-8 paths, groups them with face_groups and moves the groups into the
// callback, all inside run_guarded so that no exception reaches the toolkit.
bool FaceDragOrder::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames) {
    run_guarded("face drop", [&] {
        std::vector<std::string> paths;
        paths.reserve(filenames.size());
        for (const auto& name : filenames) paths.push_back(name.utf8_string());
        FaceGroups groups = face_groups(paths);
        if (callback_) callback_(std::move(groups));
    });
    return true;
}

}  // namespace kestrune
