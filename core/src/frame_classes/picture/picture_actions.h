// The main window's picture area beyond showing the preview: a double-click or "查看原图" opens
// the full-size viewer, "复制图片" copies the painting, and dragging the picture hands it out as
// a PNG file. The menu comes from the right button, the menu key and Shift+F10 (the keys of the
// area are picture_keys'). The PNG of a copy or a drag (of the area's picture or a viewer's) is
// encoded on a worker under a busy sign over the picture area; the newest request wins.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/menu.h>
#include <wx/window.h>

#include "frame_classes/picture/drag_out.h"
#include "frame_classes/picture/newest_work.h"
#include "frame_classes/picture/painting_viewer.h"
#include "frame_classes/preview_busy_sign.h"
#include "image/image.h"
#include "image/png_writer.h"
#include "structs_classes/per_info.h"

namespace kestrune {

class MainFrame;

class PictureActions {
  public:
    // The menu's entries.
    enum MenuId { id_view = wxID_HIGHEST + 200, id_copy };

    // Binds the gestures on the picture area and on the picture in it. Removes what crashed
    // runs left of their dragged-out files.
    PictureActions(MainFrame& frame, wxWindow* area, wxWindow* picture);

    // "查看原图": a viewer of what the picture area shows, once its painting is at hand.
    void view();
    // The same for `item` (an item or the sub-item of a file node).
    void view(std::shared_ptr<const PerInfo> item);
    // "复制图片": the painting onto the clipboard.
    void copy();
    void copy(std::shared_ptr<const PerInfo> item);
    // The painting onto the clipboard, once its PNG is encoded; the status then says so. A copy
    // still being encoded is superseded.
    void copy_painting(const std::shared_ptr<const PerInfo>& item,
                       const std::shared_ptr<const Image>& painting);
    // Whether a copy is being encoded (or waits to be).
    bool copying() const { return copies_.busy(); }
    // The right-click menu; its entries are enabled when the area shows an item.
    std::unique_ptr<wxMenu> picture_menu() const;
    // Runs a menu entry.
    void menu_chosen(int id);

    // The drag of the item's painting (nullptr: obtained as the preview's) from `source`, from a
    // mouse handler while the button is down: starts preparing its file and gives false while it
    // is prepared; runs the drag once the file is written and then gives true, as it does when
    // the file could not be made (the status says why). A drag of something else supersedes the
    // one prepared; one that is ready waits for the next drag of the same.
    bool drag_out(wxWindow* source, std::shared_ptr<const PerInfo> item,
                  std::shared_ptr<const Image> painting);
    // The file of such a drag, being prepared or ready, without running the drag.
    std::shared_ptr<const DragOutFile> prepare_drag(std::shared_ptr<const PerInfo> item,
                                                    std::shared_ptr<const Image> painting);
    const std::shared_ptr<DragOutFolder>& drag_folder() const { return drag_folder_; }

    // How the PNG of a copy or a drag is encoded: encode_png, unless a test holds it.
    using Encoder = std::function<std::vector<std::uint8_t>(const Image&, PngCompression)>;
    void set_encoder(Encoder encoder) { encoder_ = std::move(encoder); }

  private:
    using PaintingReady = std::function<void(std::shared_ptr<const Image> painting)>;
    using PaintingFailed = std::function<void(const std::string& text)>;

    // The full-size painting of `item`, handed to `ready` on the GUI thread. When it fails the
    // status says `failure` with its "{reason}" filled in (when `failure` is given) and `failed`
    // gets the preview's text; nothing comes when a newer request for another item came.
    void obtain_painting(const std::shared_ptr<const PerInfo>& item, std::string failure,
                         PaintingReady ready, PaintingFailed failed = {});
    ViewerActions viewer_actions(std::shared_ptr<const PerInfo> item);
    void copy_encoded(const std::shared_ptr<const PerInfo>& item,
                      const std::shared_ptr<const Image>& painting, std::vector<std::uint8_t> png,
                      const std::string& failure);
    void write_drag_file(const std::shared_ptr<DragOutFile>& drag,
                         std::shared_ptr<const Image> painting);
    // Says "拖出失败：{why}".
    void drag_failed(DragOutFile& drag, const std::string& why);
    // The drag being prepared or ready, and the sign that shows while it is prepared.
    void set_drag(std::shared_ptr<DragOutFile> drag);
    void show_drag_sign();

    void on_double_click(wxMouseEvent& event);
    void on_context_menu(wxContextMenuEvent& event);
    void on_left_down(wxMouseEvent& event);
    void on_left_up(wxMouseEvent& event);
    void on_motion(wxMouseEvent& event);

    MainFrame& frame_;
    wxWindow* area_;
    std::shared_ptr<DragOutFolder> drag_folder_;
    bool drag_armed_ = false;
    bool dragging_ = false;  // the pointer has left the drag threshold since the press
    wxPoint press_;          // on the screen
    Encoder encoder_;
    PreviewBusySign copy_sign_;
    PreviewBusySign drag_sign_;
    std::shared_ptr<DragOutFile> drag_;
    // Last: their workers end before anything above goes.
    NewestWork copies_;
    NewestWork drag_files_;
};

}  // namespace kestrune
