// The atlas split dialog: cuts a work item's texture into the sprites an atlas text names, lists
// and shows them, and saves one or all as PNG files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame_classes/desktop.h"
#include "frame_classes/dialogs/design_atlas_spilt.h"
#include "static_classes/image_deal.h"
#include "structs_classes/drop_order_atlas.h"
#include "structs_classes/per_info.h"

namespace kestrune {

class RunInputs;

class AtlasSpiltFrame : public design::MyDialogAtlasSpilt {
  public:
    // Cuts `target`'s texture; the caller shows the dialog modally and reads nothing back.
    // `desktop` must outlive the dialog.
    AtlasSpiltFrame(wxWindow* parent, std::shared_ptr<PerInfo> target, Desktop& desktop);

    // Cuts the texture with the current atlas text and lists the pieces. When either file
    // cannot be read the status line says why and the earlier pieces stay.
    void split_work();
    // The drop target's callback: the picker shows the path (raising no event) and it is cut.
    void drop_path(const wxString& path);

    const std::string& atlas_path() const { return atlas_path_; }
    const AtlasPieces& items() const { return items_; }
    const std::vector<std::string>& names() const { return names_; }
    AtlasDropOrder* drop_order() const { return drop_order_; }
    // The other windows that take a dropped atlas text as the picker does: the path field, the
    // list and the picture.
    std::vector<wxWindow*> drop_windows() const;
    wxSize bg_size() const { return bg_size_; }

  protected:
    void load_atlas(wxFileDirPickerEvent& event) override;
    void view_item(wxCommandEvent& event) override;
    void save_item(wxCommandEvent& event) override;
    void save_all(wxCommandEvent& event) override;

  private:
    void set_status(const std::string& text);
    // The texture and the atlas text: no piece is written over them.
    RunInputs inputs() const;
    // Writes piece i; on failure tells the user which piece and why (with `more` after it) and
    // gives false.
    bool write_piece(std::size_t i, const std::filesystem::path& file, const std::string& more);
    template <class Body>
    void guarded(const char* where, Body&& body);

    std::shared_ptr<PerInfo> target_;
    std::string atlas_path_;
    AtlasPieces items_;
    std::vector<std::string> names_;
    AtlasDropOrder* drop_order_;  // owned by the picker it is attached to
    wxSize bg_size_;
    Desktop& desktop_;
};

}  // namespace kestrune
