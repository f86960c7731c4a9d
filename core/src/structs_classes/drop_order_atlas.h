// The atlas dialog's drop target: takes the first dropped path that looks like an atlas text.
#pragma once

#include <functional>

#include <wx/dnd.h>
#include <wx/window.h>

namespace kestrune {

class AtlasDropOrder : public wxFileDropTarget {
  public:
    using Callback = std::function<void(const wxString& path)>;

    // The parent is the window the target is made for; the target keeps only the callback.
    AtlasDropOrder(wxWindow* parent, Callback callback);

    // Hands on the first path, in drop order, whose text ends with "atlas" or "atlas.txt" (case
    // counts, no dot needed before "atlas"); nothing happens when none does. The drop point is
    // not used and the drop is always accepted.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;

    // Whether the path's text ends the way an atlas text's name does.
    static bool is_atlas_path(const wxString& path);

  private:
    Callback callback_;
};

}  // namespace kestrune
