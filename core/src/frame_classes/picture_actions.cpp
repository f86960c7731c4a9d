// The main window's picture area: viewer, copy and drag-out.
#include "frame_classes/picture_actions.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <wx/settings.h>
#include <wx/weakref.h>

#include "frame_classes/clipboard_image.h"
#include "frame_classes/main_frame.h"
#include "platform/guard.h"
#include "thread_classes/extract_thread.h"

namespace kestrune {

namespace {

// Status texts through a window that may have closed meanwhile.
void tell(const wxWeakRef<MainFrame>& frame, const std::string& text) {
    if (frame) frame->set_status(text);
}

// Mouse events carry positions relative to the window that received them, and both the area and
// the picture feed these handlers. Screen coordinates let a press on one be compared with a move
// over the other. A source that is not a window leaves the position unconverted.
wxPoint screen_position(const wxMouseEvent& event) {
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    return window ? window->ClientToScreen(event.GetPosition()) : event.GetPosition();
}

}  // namespace

PictureActions::PictureActions(MainFrame& frame, wxWindow* area, wxWindow* picture)
    : frame_(frame), area_(area), drag_folder_(std::make_shared<DragOutFolder>()) {
    DragOutFolder::remove_leftovers();
    // wxWidgets does not pass mouse events up to the parent, so a gesture on the picture would be
    // lost if only the area were bound. The handlers hold a plain `this`, so this object must
    // outlive the events of both windows.
    for (wxWindow* window : {area, picture}) {
        window->Bind(wxEVT_LEFT_DCLICK, &PictureActions::on_double_click, this);
        window->Bind(wxEVT_LEFT_DOWN, &PictureActions::on_left_down, this);
        window->Bind(wxEVT_LEFT_UP, &PictureActions::on_left_up, this);
        window->Bind(wxEVT_MOTION, &PictureActions::on_motion, this);
    }
    // The picture's menu request travels up to the area.
    area->Bind(wxEVT_CONTEXT_MENU, &PictureActions::on_context_menu, this);
}

// `action` is kept as a bare pointer until the painting is ready, so pass a string literal or
// nullptr, never a temporary's text. `ready` only ever gets a painting that exists.
void PictureActions::obtain_painting(const std::shared_ptr<const PerInfo>& item, const char* action,
                                     PaintingReady ready) {
    wxWeakRef<MainFrame> frame(&frame_);
    frame_.preview_target().request_painting(
        item, frame_.preview_size(),
        [frame, action, ready = std::move(ready)](std::shared_ptr<const Image> painting,
                                                  const std::string& text) {
            if (painting) {
                ready(std::move(painting));
            } else if (action) {
                tell(frame, std::string("无法") + action + "：" + text);
            }
        });
}

void PictureActions::view() {
    const std::shared_ptr<const PerInfo> item = frame_.select_data();
    if (!item) return;
    frame_.set_status("正在打开原图：" + item->cn_name);
    wxWeakRef<MainFrame> frame(&frame_);
    obtain_painting(item, "查看原图", [this, frame, item](std::shared_ptr<const Image> painting) {
        // This may run long after the request. The check comes first because the viewer and
        // viewer_actions both need the main window.
        if (!frame) return;
        auto* viewer =
            new PaintingViewer(frame, std::move(painting), item->cn_name, viewer_actions(item));
        viewer->Show();
        viewer->Raise();
    });
}

void PictureActions::copy() {
    const std::shared_ptr<const PerInfo> item = frame_.select_data();
    if (!item) return;
    obtain_painting(item, "复制图片", [this, item](std::shared_ptr<const Image> painting) {
        copy_painting(item, painting);
    });
}

// The menu's copy and a viewer's copy both end here; the item only supplies the name in the status
// text.
void PictureActions::copy_painting(const std::shared_ptr<const PerInfo>& item,
                                   const std::shared_ptr<const Image>& painting) {
    if (copy_image_to_clipboard(painting)) {
        frame_.set_status("已复制到剪贴板：" + item->cn_name);
    } else {
        frame_.set_status("无法打开剪贴板：" + item->cn_name + "未复制");
    }
}

// The actions hold the item itself, so a viewer keeps naming its own picture after the selection
// has moved on. They reach this object through the frame, so one check covers both.
ViewerActions PictureActions::viewer_actions(std::shared_ptr<const PerInfo> item) {
    // The viewers close with the main window; the weak reference covers its last moments.
    wxWeakRef<MainFrame> frame(&frame_);
    ViewerActions actions;
    actions.copy = [frame, item](const std::shared_ptr<const Image>& painting) {
        if (frame) frame->picture_actions().copy_painting(item, painting);
    };
    actions.drag_out = [frame, item](wxWindow* source,
                                     const std::shared_ptr<const Image>& painting) {
        if (frame) frame->picture_actions().drag_out(source, item, painting);
    };
    return actions;
}

std::unique_ptr<PaintingFileData> PictureActions::drag_data(
    std::shared_ptr<DragOutPainting> painting) {
    wxWeakRef<MainFrame> frame(&frame_);
    // Copied first, because `painting` is moved into the data below and must not be read after
    // that.
    const std::string cn_name = painting->item->cn_name;
    return std::make_unique<PaintingFileData>(
        drag_folder_, std::move(painting), png_compression_setting(frame_.setting_info()),
        [frame, cn_name](const std::string& message) {
            tell(frame, "拖出失败：" + cn_name + "：" + message);
        });
}

void PictureActions::drag_out(wxWindow* source, std::shared_ptr<const PerInfo> item,
                              std::shared_ptr<const Image> painting) {
    auto data = drag_data(
        std::make_shared<DragOutPainting>(DragOutPainting{std::move(item), std::move(painting)}));
    drag_file_out(source, *data);
}

// Built anew for each request, so the entries follow the selection of that moment.
std::unique_ptr<wxMenu> PictureActions::picture_menu() const {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(id_view, wxString::FromUTF8("查看原图"));
    menu->Append(id_copy, wxString::FromUTF8("复制图片"));
    const bool shown = frame_.select_data() != nullptr;
    menu->Enable(id_view, shown);
    menu->Enable(id_copy, shown);
    return menu;
}

// Any other id does nothing, including the wxID_NONE that a dismissed menu returns.
void PictureActions::menu_chosen(int id) {
    if (id == id_view) view();
    if (id == id_copy) copy();
}

void PictureActions::on_context_menu(wxContextMenuEvent& event) {
    // The menu key and Shift+F10 ask for it without a position: keys stay without effect here.
    if (event.GetPosition() == wxDefaultPosition) return;
    run_guarded("picture menu", [&] {
        const std::unique_ptr<wxMenu> menu = picture_menu();
        // A context menu event gives screen coordinates while the popup expects the area's own,
        // even when the click was on the picture.
        menu_chosen(area_->GetPopupMenuSelectionFromUser(
            *menu, area_->ScreenToClient(event.GetPosition())));
    });
}

void PictureActions::on_double_click(wxMouseEvent& event) {
    event.Skip();
    // Without this, moving with the button still held after the second click could start a drag
    // while the viewer opens.
    drag_armed_ = false;
    run_guarded("opening the viewer", [this] { view(); });
}

void PictureActions::on_left_down(wxMouseEvent& event) {
    // Skipped, here as in the other mouse handlers, so that the control's own handling still runs.
    event.Skip();
    drag_armed_ = true;
    press_ = screen_position(event);
}

void PictureActions::on_left_up(wxMouseEvent& event) {
    event.Skip();
    drag_armed_ = false;
}

void PictureActions::on_motion(wxMouseEvent& event) {
    event.Skip();
    // A button released outside the window may never reach on_left_up; the first move without the
    // button ends such a stale press.
    if (!drag_armed_ || !event.LeftIsDown()) {
        drag_armed_ = false;
        return;
    }
    const wxPoint moved = screen_position(event) - press_;
    auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    // GetMetric gives -1 where the system has no value. Unraised, that would let a move of 0
    // pixels pass the test below; with 1, at least one pixel is needed.
    const int threshold_x = std::max(1, wxSystemSettings::GetMetric(wxSYS_DRAG_X, source));
    const int threshold_y = std::max(1, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, source));
    // Reaching the threshold on one axis is enough: with 4 on both, (3, -3) is still a click and
    // (-4, 0) starts the drag.
    if (std::abs(moved.x) < threshold_x && std::abs(moved.y) < threshold_y) return;
    // One press starts at most one drag; even when nothing is selected, the next try needs a new
    // press.
    drag_armed_ = false;
    const std::shared_ptr<const PerInfo> item = frame_.select_data();
    if (!item || !source) return;
    run_guarded("dragging the picture out", [&] {
        // The painting is restored meanwhile; a drop that comes first restores it itself.
        auto slot = std::make_shared<DragOutPainting>(DragOutPainting{item, nullptr});
        // (A painting that cannot be made fails the drop, which says why.)
        obtain_painting(item, nullptr, [slot](std::shared_ptr<const Image> painting) {
            // The callback shares ownership of the slot, so a painting that arrives after the drag
            // has ended still has a valid place to go.
            slot->painting = std::move(painting);
        });
        // Made from the same slot the callback fills, so a painting that arrives during the drag
        // is seen by the data.
        const auto data = drag_data(slot);
        drag_file_out(source, *data);
    });
}

}  // namespace kestrune
