// The main window's picture area beyond showing the preview: a double-click or "查看原图" opens
// the full-size viewer, "复制图片" copies the painting, and dragging the picture hands it out as
// a PNG file. Only mouse gestures and the right-click menu: keys keep doing nothing there.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/menu.h>
#include <wx/window.h>

#include "frame_classes/drag_out.h"
#include "frame_classes/painting_viewer.h"
#include "platform/image.h"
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
    // "复制图片": the painting onto the clipboard.
    void copy();
    // The right-click menu; its entries are enabled when the area shows an item.
    std::unique_ptr<wxMenu> picture_menu() const;
    // Runs a menu entry.
    void menu_chosen(int id);

    // The painting to hand out from a drag's source: the file is written into this run's
    // temporary folder when a target takes it.
    void drag_out(wxWindow* source, std::shared_ptr<const PerInfo> item,
                  std::shared_ptr<const Image> painting);
    // The data of such a drag, made ready but not run; the painting may arrive later.
    std::unique_ptr<PaintingFileData> drag_data(std::shared_ptr<DragOutPainting> painting);
    const std::shared_ptr<DragOutFolder>& drag_folder() const { return drag_folder_; }

  private:
    using PaintingReady = std::function<void(std::shared_ptr<const Image> painting)>;

    // The full-size painting of `item`, handed to `ready` on the GUI thread. When it fails the
    // status says "无法{action}：" and why (when `action` is given); nothing comes when a newer
    // request for another item came.
    void obtain_painting(const std::shared_ptr<const PerInfo>& item, const char* action,
                         PaintingReady ready);
    ViewerActions viewer_actions(std::shared_ptr<const PerInfo> item);
    void copy_painting(const std::shared_ptr<const PerInfo>& item,
                       const std::shared_ptr<const Image>& painting);

    void on_double_click(wxMouseEvent& event);
    void on_context_menu(wxContextMenuEvent& event);
    void on_left_down(wxMouseEvent& event);
    void on_left_up(wxMouseEvent& event);
    void on_motion(wxMouseEvent& event);

    MainFrame& frame_;
    wxWindow* area_;
    std::shared_ptr<DragOutFolder> drag_folder_;
    bool drag_armed_ = false;
    wxPoint press_;  // on the screen
};

}  // namespace kestrune
