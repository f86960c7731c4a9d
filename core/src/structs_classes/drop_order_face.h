// The drop target of the face list in "接头器": dropped face files become face groups.
#pragma once

#include <functional>

#include <wx/dnd.h>

#include "structs_classes/face_groups.h"

namespace kestrune {

class FaceDragOrder : public wxFileDropTarget {
  public:
    using Callback = std::function<void(FaceGroups groups)>;

    // `parent` is the dialog the target belongs to; the callback gets the groups of each drop.
    FaceDragOrder(wxWindow* parent, Callback callback)
        : parent_(parent), callback_(std::move(callback)) {}

    // Groups the dropped face files (the point is not used) and accepts every drop.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;

    wxWindow* parent() const { return parent_; }

  private:
    wxWindow* parent_;
    Callback callback_;
};

}  // namespace kestrune
