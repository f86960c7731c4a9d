// The full-size viewer: one painting in a window of its own, zoomed with the wheel around the
// pointer or with + - 0 1, panned by dragging, over a checkerboard where it is transparent.
// Only the visible part is drawn, in tiles kept for the current zoom. Its right-click menu shows
// what the keys do. New viewers cascade from the last one open.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/menu.h>

#include "frame_classes/picture/design_painting_viewer.h"
#include "frame_classes/picture/viewer_tiles.h"
#include "frame_classes/picture/viewer_view.h"
#include "image/image.h"

namespace kestrune {

// What the viewer asks of the window that opened it.
struct ViewerActions {
    // Ctrl+C: put the painting on the clipboard.
    std::function<void(const std::shared_ptr<const Image>& painting)> copy;
    // A Ctrl-drag left the drag threshold: hand the painting out from `source`. Gives false while
    // the drag is being prepared: asked again at the next movement.
    std::function<bool(wxWindow* source, const std::shared_ptr<const Image>& painting)> drag_out;
};

class PaintingViewer : public design::PaintingViewer {
  public:
    // The canvas menu's entries; the hint only tells how to drag the painting out.
    enum MenuId { id_copy = wxID_HIGHEST + 300, id_fit, id_actual_size, id_drag_hint };

    // `painting` is shown as it is (any pixel format); `cn_name` heads the title. The window
    // opens fitted, sized to the painting within most of the screen, cascaded from the viewer
    // opened last that is still open.
    PaintingViewer(wxWindow* parent, std::shared_ptr<const Image> painting, std::string cn_name,
                   ViewerActions actions);

    // Draws the canvas box `area` as painting the canvas does.
    void draw(wxDC& dc, const wxRect& area);
    // The whole canvas as drawn now.
    wxImage canvas_image();

    const std::shared_ptr<const Image>& painting() const { return painting_; }
    const ViewerView& view() const { return view_; }
    std::size_t cached_tiles() const { return tiles_.size(); }
    std::size_t tile_capacity() const { return tiles_.capacity(); }
    std::size_t halvings() const { return picture_.halvings(); }
    wxWindow* canvas() const { return m_panel_canvas; }

    // The canvas's right-click menu, each entry labelled with its key.
    std::unique_ptr<wxMenu> canvas_menu() const;
    // Runs a menu entry as its key does.
    void menu_chosen(int id);

    // The canvas's colour around the picture.
    static const wxColour& surround();

  protected:
    void on_paint(wxPaintEvent& event) override;
    void on_size(wxSizeEvent& event) override;
    void on_wheel(wxMouseEvent& event) override;
    void on_left_down(wxMouseEvent& event) override;
    void on_left_up(wxMouseEvent& event) override;
    void on_motion(wxMouseEvent& event) override;
    void on_capture_lost(wxMouseCaptureLostEvent& event) override;
    void on_key_down(wxKeyEvent& event) override;
    void on_char(wxKeyEvent& event) override;
    void on_context_menu(wxContextMenuEvent& event) override;

  private:
    // After any change of zoom or position: drops the tiles of another zoom, retitles, redraws.
    void view_changed();
    void copy();
    // The Ctrl-drag has ended (its drag ran, failed, or the button went up).
    void end_drag_out();
    void zoom_keys(int key);
    const wxBitmap& tile(TileKey key);

    std::shared_ptr<const Image> painting_;
    ZoomedPicture picture_;  // what is drawn: the painting as RGBA, with its halvings
    std::string cn_name_;
    ViewerActions actions_;
    ViewerView view_;
    TileCache<wxBitmap> tiles_;
    double tiles_scale_ = 0.0;  // the zoom the cached tiles were drawn at
    int wheel_rotation_ = 0;    // wheel movement not yet a whole step

    bool panning_ = false;
    wxPoint press_;
    wxPoint press_origin_;
    bool drag_out_armed_ = false;
    bool dragging_out_ = false;  // a Ctrl-drag has left the threshold; its file is prepared
};

}  // namespace kestrune
