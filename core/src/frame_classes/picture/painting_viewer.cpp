// The full-size viewer's logic.
#include "frame_classes/picture/painting_viewer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include "base/guard.h"
#include "frame_classes/widgets/ui_text.h"
#include "frame_classes/widgets/window_placement.h"
#include "frame_classes/widgets/window_size.h"

namespace kestrune {

namespace {

// The share of the screen a new viewer may take, and the least it takes.
constexpr double screen_share = 0.85;
// Shows one painting in its own window. The input handlers change the zoom or origin in view_,
// then view_changed renews the title and asks for a repaint, which draws the visible tiles and
// renders those not yet cached. The painting as it was given is kept beside its RGBA form and is
// what copying and dragging out pass on. Whether Ctrl is down at the press decides between
// dragging out and panning.
const wxSize smallest_canvas(480, 360);

// A missing or empty painting becomes one transparent pixel, so the view never gets a size of
// zero. An RGBA painting is shared, not copied.
std::shared_ptr<const Image> as_rgba(const std::shared_ptr<const Image>& painting) {
    if (!painting || painting->empty())
        return std::make_shared<const Image>(Image::filled(1, 1, Rgba{0, 0, 0, 0}));
    if (painting->format() == PixelFormat::RGBA) return painting;
    return std::make_shared<const Image>(painting->to_rgba());
}

std::string title_text(const std::string& cn_name, const ViewerView& view) {
    return cn_name + " – " + std::to_string(view.image_width()) + "×" +
           std::to_string(view.image_height()) + " – " + std::to_string(view.percent()) + "%";
}

// Enough tiles for two canvases' worth: panning back and forth redraws nothing.
std::size_t tiles_for(wxSize canvas) {
    // The 2 covers a tile cut off at either edge: a canvas 10.5 tiles wide and 6.5 high counts 12
    // × 8 = 96, so 192 tiles are kept. Small canvases get 64.
    const int columns = canvas.GetWidth() / viewer_tile_size + 2;
    const int rows = canvas.GetHeight() / viewer_tile_size + 2;
    return std::max<std::size_t>(64, 2 * static_cast<std::size_t>(columns * rows));
}

// The viewer opened last that is still open, other than `self`: top-level windows are listed in
// the order they were made.
const wxTopLevelWindow* last_open_viewer(const PaintingViewer* self) {
    const PaintingViewer* last = nullptr;
    for (const wxWindow* window : wxTopLevelWindows) {
        const auto* viewer = dynamic_cast<const PaintingViewer*>(window);
        // Later matches replace earlier ones, so the newest stays. A closed viewer can remain
        // listed until it is destroyed, hence the check for deletion.
        if (viewer && viewer != self && !viewer->IsBeingDeleted()) last = viewer;
    }
    return last;
}

template <class Body>
void guarded(const char* where, Body&& body) {
    run_guarded(where, std::forward<Body>(body));
}

}  // namespace

const wxColour& PaintingViewer::surround() {
    static const wxColour colour(64, 64, 64);
    return colour;
}

// The members are initialized in the order the class declares them: painting_ must come before
// picture_, which reads it, and picture_ before view_, which takes its size.
PaintingViewer::PaintingViewer(wxWindow* parent, std::shared_ptr<const Image> painting,
                               std::string cn_name, ViewerActions actions)
    : design::PaintingViewer(parent),
      painting_(std::move(painting)),
      picture_(as_rgba(painting_)),
      cn_name_(std::move(cn_name)),
      actions_(std::move(actions)),
      view_(picture_.width(), picture_.height()),
      tiles_(64) {
    const wxRect screen = work_area(parent ? *parent : static_cast<wxWindow&>(*this));
    // On a work area of 1920×1080 the limit is 1632×918: a 4000×3000 painting gets just that, a
    // 200×200 one the least size of 480×360. The least size wins even where the screen share is
    // smaller.
    const wxSize client(
        std::max(smallest_canvas.GetWidth(),
                 std::min(picture_.width(), static_cast<int>(screen.GetWidth() * screen_share))),
        std::max(smallest_canvas.GetHeight(),
                 std::min(picture_.height(), static_cast<int>(screen.GetHeight() * screen_share))));
    SetClientSize(client);
    cascade_where_it_opens(*this, last_open_viewer(this));
    if (auto* opener = dynamic_cast<wxTopLevelWindow*>(parent)) SetIcons(opener->GetIcons());
    m_panel_canvas->SetCursor(wxCursor(wxCURSOR_HAND));
    const wxSize canvas = m_panel_canvas->GetClientSize();
    view_.set_canvas(canvas.GetWidth(), canvas.GetHeight());
    tiles_.set_capacity(tiles_for(canvas));
    view_changed();
    m_panel_canvas->SetFocus();
}

void PaintingViewer::view_changed() {
    // Tiles are looked up by column and row alone, so those of another zoom would be drawn as if
    // they fitted. Panning keeps the scale and thus the tiles.
    if (view_.scale() != tiles_scale_) {
        tiles_.clear();
        tiles_scale_ = view_.scale();
    }
    SetTitle(wxString::FromUTF8(title_text(cn_name_, view_)));
    m_panel_canvas->Refresh(false);
}

// Tiles count from the picture's top left corner at the current zoom, and the last column and row
// are cut to what is left. The reference points into the cache, so use it before asking for
// another tile.
const wxBitmap& PaintingViewer::tile(TileKey key) {
    if (const wxBitmap* held = tiles_.find(key)) return *held;
    const int left = key.x * viewer_tile_size;
    const int top = key.y * viewer_tile_size;
    const int width = std::min(viewer_tile_size, view_.view_width() - left);
    const int height = std::min(viewer_tile_size, view_.view_height() - top);
    // The pixels start uninitialized, so render has to fill the whole tile. The buffer is plain
    // RGB without alpha.
    wxImage pixels(width, height, false);
    picture_.render(view_.scale(), left, top, width, height, pixels.GetData());
    return tiles_.insert(key, wxBitmap(pixels));
}

void PaintingViewer::draw(wxDC& dc, const wxRect& area) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(surround()));
    dc.DrawRectangle(area);
    const int ox = view_.origin_x();
    const int oy = view_.origin_y();
    const wxRect shown = wxRect(ox, oy, view_.view_width(), view_.view_height()).Intersect(area);
    if (shown.IsEmpty()) return;
    const int first_column = (shown.GetLeft() - ox) / viewer_tile_size;
    // GetRight and GetBottom name the last pixel inside, so a box ending exactly at a tile's edge
    // does not draw the next tile. As `shown` lies within the picture, no difference is negative.
    const int last_column = (shown.GetRight() - ox) / viewer_tile_size;
    const int first_row = (shown.GetTop() - oy) / viewer_tile_size;
    const int last_row = (shown.GetBottom() - oy) / viewer_tile_size;
    for (int row = first_row; row <= last_row; ++row) {
        for (int column = first_column; column <= last_column; ++column) {
            dc.DrawBitmap(tile({column, row}), ox + column * viewer_tile_size,
                          oy + row * viewer_tile_size, false);
        }
    }
}

wxImage PaintingViewer::canvas_image() {
    const wxSize size = m_panel_canvas->GetClientSize();
    wxBitmap bitmap(size.GetWidth(), size.GetHeight(), 24);
    {
        // The inner block ends the DC's hold on the bitmap before it is converted.
        wxMemoryDC dc(bitmap);
        draw(dc, wxRect(size));
    }
    return bitmap.ConvertToImage();
}

std::unique_ptr<wxMenu> PaintingViewer::canvas_menu() const {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(id_copy, wx_tr("复制图片\tCtrl+C"));
    menu->AppendSeparator();
    menu->Append(id_fit, wx_tr("适合窗口\t0"));
    menu->Append(id_actual_size, wxString::FromUTF8("100 %\t1"));
    menu->AppendSeparator();
    // A gesture has no entry of its own; this one only says how.
    menu->Append(id_drag_hint, wx_tr("按住Ctrl拖动可拖出图片"));
    menu->Enable(id_drag_hint, false);
    return menu;
}

void PaintingViewer::menu_chosen(int id) {
    switch (id) {
        case id_copy:
            copy();
            return;
        case id_fit:
            zoom_keys('0');
            return;
        case id_actual_size:
            zoom_keys('1');
            return;
        // Also reached when the menu was closed without a choice.
        default:
            return;
    }
}

void PaintingViewer::copy() {
    // Passes the painting in its own pixel format, not the RGBA form that is drawn.
    if (actions_.copy) guarded("copying the painting", [&] { actions_.copy(painting_); });
}

void PaintingViewer::on_paint(wxPaintEvent&) {
    // Made outside the guarded part: a paint event needs its paint DC even if drawing fails, or
    // Windows keeps sending the event.
    wxPaintDC dc(m_panel_canvas);
    guarded("drawing the viewer", [&] { draw(dc, m_panel_canvas->GetUpdateClientRect()); });
}

void PaintingViewer::on_size(wxSizeEvent& event) {
    event.Skip();
    const wxSize canvas = m_panel_canvas->GetClientSize();
    view_.set_canvas(canvas.GetWidth(), canvas.GetHeight());
    tiles_.set_capacity(tiles_for(canvas));
    view_changed();
}

void PaintingViewer::on_wheel(wxMouseEvent& event) {
    // A delta of zero would divide by zero below.
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() <= 0) {
        event.Skip();
        return;
    }
    // Fine-grained wheels send parts of a step; they add up to whole steps.
    wheel_rotation_ += event.GetWheelRotation();
    // With a delta of 120, three turns of 50 make 150: one step, and 30 stay for the next event.
    // Division rounds towards zero, so turning back works alike.
    const int steps = wheel_rotation_ / event.GetWheelDelta();
    wheel_rotation_ -= steps * event.GetWheelDelta();
    if (steps == 0) return;
    const wxPoint at = event.GetPosition();
    for (int i = 0; i < std::abs(steps); ++i) {
        if (steps > 0) {
            view_.zoom_in(at.x, at.y);
        } else {
            view_.zoom_out(at.x, at.y);
        }
    }
    view_changed();
}

void PaintingViewer::on_left_down(wxMouseEvent& event) {
    event.Skip();  // lets the canvas take the focus
    m_panel_canvas->SetFocus();
    press_ = event.GetPosition();
    // The press only arms the drag; without panning_ or a capture, later movements cannot pan.
    if (event.ControlDown()) {
        drag_out_armed_ = true;
        return;
    }
    panning_ = true;
    // Panning always counts from the press: with the origin at (10, 20), a movement of (30, -10)
    // asks for (40, 10). The capture keeps movements coming when the pointer leaves the canvas.
    press_origin_ = wxPoint(view_.origin_x(), view_.origin_y());
    if (!m_panel_canvas->HasCapture()) m_panel_canvas->CaptureMouse();
}

void PaintingViewer::on_left_up(wxMouseEvent& event) {
    event.Skip();
    end_drag_out();
    panning_ = false;
    if (m_panel_canvas->HasCapture()) m_panel_canvas->ReleaseMouse();
}

void PaintingViewer::on_motion(wxMouseEvent& event) {
    event.Skip();
    // The release may have gone elsewhere, as a Ctrl-drag holds no capture; this clears what it
    // left.
    if (!event.LeftIsDown()) {
        end_drag_out();
        return;
    }
    const wxPoint moved = event.GetPosition() - press_;
    if (drag_out_armed_) {
        // The metric is -1 where the system has none; the least threshold is then one pixel.
        const int threshold_x = std::max(1, wxSystemSettings::GetMetric(wxSYS_DRAG_X, this));
        const int threshold_y = std::max(1, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this));
        if (!dragging_out_ && std::abs(moved.x) < threshold_x && std::abs(moved.y) < threshold_y)
            return;
        dragging_out_ = true;
        // Stays true when there is no action or it fails, so the drag ends instead of being tried
        // again at each movement.
        bool done = true;
        if (actions_.drag_out)
            guarded("dragging the painting out",
                    [&] { done = actions_.drag_out(m_panel_canvas, painting_); });
        if (done) {
            end_drag_out();
        } else {
            m_panel_canvas->SetCursor(wxCursor(wxCURSOR_WAIT));  // its file is being written
        }
        return;
    }
    if (!panning_) return;
    view_.move_to(press_origin_.x + moved.x, press_origin_.y + moved.y);
    view_changed();
}

// Harmless when no drag is going on. The cursor is reset before the flags are cleared, since
// dragging_out_ tells whether it may have changed.
void PaintingViewer::end_drag_out() {
    if (dragging_out_) m_panel_canvas->SetCursor(wxCursor(wxCURSOR_HAND));
    drag_out_armed_ = false;
    dragging_out_ = false;
}

// The capture is already gone, so there is nothing to release.
void PaintingViewer::on_capture_lost(wxMouseCaptureLostEvent&) {
    panning_ = false;
}

// Keys handled here are not skipped, so no character event follows and a keypad + zooms once. The
// others go on to on_char.
void PaintingViewer::on_key_down(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == 'C' && event.GetModifiers() == wxMOD_CONTROL) {
        copy();
        return;
    }
    switch (key) {
        case WXK_NUMPAD_ADD:
            zoom_keys('+');
            return;
        case WXK_NUMPAD_SUBTRACT:
            zoom_keys('-');
            return;
        case WXK_NUMPAD0:
            zoom_keys('0');
            return;
        case WXK_NUMPAD1:
            zoom_keys('1');
            return;
        default:
            event.Skip();  // the character event follows
    }
}

void PaintingViewer::on_char(wxKeyEvent& event) {
    const wxChar typed = event.GetUnicodeKey();
    const int modifiers = event.GetModifiers();
    // Shift is let through because many keyboard layouts need it to type +.
    if (modifiers != wxMOD_NONE && modifiers != wxMOD_SHIFT) {
        event.Skip();
        return;
    }
    switch (typed) {
        case '+':
        case '=':  // the + key without Shift
            zoom_keys('+');
            return;
        case '-':
        case '0':
        case '1':
            zoom_keys(static_cast<int>(typed));
            return;
        default:
            event.Skip();
    }
}

void PaintingViewer::on_context_menu(wxContextMenuEvent& event) {
    // The menu key and Shift+F10 ask for it without a position: it opens in the canvas's middle.
    const wxSize canvas = m_panel_canvas->GetClientSize();
    const wxPoint at = event.GetPosition() == wxDefaultPosition
                           ? wxPoint(canvas.GetWidth() / 2, canvas.GetHeight() / 2)
                           : m_panel_canvas->ScreenToClient(event.GetPosition());
    guarded("the viewer's menu", [&] {
        const std::unique_ptr<wxMenu> menu = canvas_menu();
        // The call waits until the menu closes and returns the chosen id, so the entries need no
        // event handlers and the menu outlives its use.
        menu_chosen(m_panel_canvas->GetPopupMenuSelectionFromUser(*menu, at));
    });
}

// Zooms around the canvas's middle, as a key has no pointer position. An unknown key returns
// before view_changed and redraws nothing.
void PaintingViewer::zoom_keys(int key) {
    const double x = view_.canvas_width() / 2.0;
    const double y = view_.canvas_height() / 2.0;
    switch (key) {
        case '+':
            view_.zoom_in(x, y);
            break;
        case '-':
            view_.zoom_out(x, y);
            break;
        case '0':
            view_.fit();
            break;
        case '1':
            view_.zoom_to(1.0, x, y);
            break;
        default:
            return;
    }
    view_changed();
}

}  // namespace kestrune
