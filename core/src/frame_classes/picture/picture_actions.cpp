// The main window's picture area: viewer, copy and drag-out.
#include "frame_classes/picture/picture_actions.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <utility>

#include <wx/settings.h>
#include <wx/weakref.h>

#include "base/errors.h"
#include "base/guard.h"
#include "base/translation.h"
#include "frame_classes/main_frame.h"
#include "frame_classes/picture/clipboard_image.h"
#include "frame_classes/widgets/ui_text.h"
#include "image/png_codec.h"
#include "platform/files.h"
#include "static_classes/restore_footprint.h"
#include "thread_classes/extract_thread.h"

namespace kestrune {

namespace {

// Status texts through a window that may have closed meanwhile.
void tell(const wxWeakRef<MainFrame>& frame, const std::string& text) {
    // wxWeakRef turns null by itself when the window is destroyed, so a late answer is dropped
    // here.
    if (frame) frame->set_status(text);
}

// A mouse event's position is relative to the window that sent it, which may be the area or the
// picture. Screen coordinates make a press and a later movement comparable whichever of the two
// reported them.
wxPoint screen_position(const wxMouseEvent& event) {
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    return window ? window->ClientToScreen(event.GetPosition()) : event.GetPosition();
}

// Why the PNG of the painting named `cn_name` could not be encoded or written, on a worker, as
// "{cn_name}：{reason}" or "内存不足：{cn_name}"; empty when it was. Never throws.
template <class Body>
std::string png_failure(const std::string& cn_name, Body&& body) noexcept {
    // Two levels, because the inner handlers build strings and may run out of memory themselves.
    // The outer one catches that, and whatever is not a std::exception; anything leaving a
    // noexcept function would end the program.
    try {
        try {
            body();
            return {};
        } catch (const std::bad_alloc&) {
            std::cerr << "Kestrune: PNG of " << cn_name << ": out of memory" << std::endl;
            return out_of_memory_text(cn_name);
        } catch (const std::exception& e) {
            std::cerr << "Kestrune: PNG of " << cn_name << ": " << e.what() << std::endl;
            return fill(tr("{name}：{reason}"), {{"name", cn_name}, {"reason", e.what()}});
        }
    } catch (...) {
        return "unknown failure";
    }
}

}  // namespace

PictureActions::PictureActions(MainFrame& frame, wxWindow* area, wxWindow* picture)
    : frame_(frame),
      area_(area),
      drag_folder_(std::make_shared<DragOutFolder>()),
      encoder_([](const Image& image, PngCompression mode) { return encode_png(image, mode); }),
      copy_sign_(picture, wx_tr("复制中…"), "m_staticText_copy_busy"),
      drag_sign_(picture, wx_tr("准备拖出…"), "m_staticText_drag_busy"),
      copies_("copying a painting",
              [this](bool busy) { busy ? copy_sign_.show() : copy_sign_.hide(); }),
      drag_files_("writing a dragged-out painting") {
    DragOutFolder::remove_leftovers();
    // wx passes mouse events to the window under the pointer and not on to its parent, so both
    // windows need the bindings.
    for (wxWindow* window : {area, picture}) {
        window->Bind(wxEVT_LEFT_DCLICK, &PictureActions::on_double_click, this);
        window->Bind(wxEVT_LEFT_DOWN, &PictureActions::on_left_down, this);
        window->Bind(wxEVT_LEFT_UP, &PictureActions::on_left_up, this);
        window->Bind(wxEVT_MOTION, &PictureActions::on_motion, this);
    }
    // The picture's menu request travels up to the area.
    area->Bind(wxEVT_CONTEXT_MENU, &PictureActions::on_context_menu, this);
}

void PictureActions::obtain_painting(const std::shared_ptr<const PerInfo>& item,
                                     std::string failure, PaintingReady ready,
                                     PaintingFailed failed) {
    // The answer may come after the window has closed, so the callback reports through a weak
    // reference and not through frame_.
    wxWeakRef<MainFrame> frame(&frame_);
    frame_.preview_target().request_painting(
        item, frame_.preview_size(),
        [frame, failure = std::move(failure), ready = std::move(ready), failed = std::move(failed)](
            std::shared_ptr<const Image> painting, const std::string& text) {
            if (painting) {
                ready(std::move(painting));
                return;
            }
            // The status is written before `failed` runs. With an empty `failure` nothing is said
            // here and the wording is left to `failed`, as prepare_drag does.
            if (!failure.empty()) tell(frame, fill(failure, {{"reason", text}}));
            if (failed) failed(text);
        });
}

void PictureActions::view() {
    view(frame_.select_data());
}

// The callback keeps `item`, so the viewer's title and actions belong to the painting that was
// asked for, even if the selection has changed by the time it arrives.
void PictureActions::view(std::shared_ptr<const PerInfo> item) {
    if (!item) return;
    frame_.set_status(fill(tr("正在打开原图：{name}"), {{"name", item->cn_name()}}));
    wxWeakRef<MainFrame> frame(&frame_);
    obtain_painting(item, tr("无法查看原图：{reason}"),
                    [this, frame, item](std::shared_ptr<const Image> painting) {
                        if (!frame) return;
                        auto* viewer = new PaintingViewer(frame, std::move(painting),
                                                          item->cn_name(), viewer_actions(item));
                        viewer->Show();
                        viewer->Raise();
                    });
}

void PictureActions::copy() {
    copy(frame_.select_data());
}

void PictureActions::copy(std::shared_ptr<const PerInfo> item) {
    if (!item) return;
    // Two stages: the painting is obtained first, then copy_painting encodes it. A viewer already
    // holds its painting and enters at the second stage.
    obtain_painting(
        item, tr("无法复制图片：{reason}"),
        [this, item](std::shared_ptr<const Image> painting) { copy_painting(item, painting); });
}

void PictureActions::copy_painting(const std::shared_ptr<const PerInfo>& item,
                                   const std::shared_ptr<const Image>& painting) {
    if (!item || !painting) return;
    // The outer lambda runs on the worker and returns the closure that finishes the job on the GUI
    // thread. Name and encoder are copied in beforehand, so a later set_encoder does not affect a
    // job already requested.
    copies_.request([this, item, cn_name = item->cn_name(), painting, encode = encoder_] {
        // Shared, because std::function requires a copyable closure: copying that one copies a
        // pointer and not the encoded bytes.
        auto png = std::make_shared<std::vector<std::uint8_t>>();
        // A paste must not wait for the smallest file: the fast mode is a few times quicker.
        const std::string failure =
            png_failure(cn_name, [&] { *png = encode(*painting, PngCompression::fast); });
        // Runs only while this object is there, on the GUI thread.
        return std::function<void()>([this, item, painting, png, failure] {
            copy_encoded(item, painting, std::move(*png), failure);
        });
    });
}

void PictureActions::copy_encoded(const std::shared_ptr<const PerInfo>& item,
                                  const std::shared_ptr<const Image>& painting,
                                  std::vector<std::uint8_t> png, const std::string& failure) {
    // The failure is checked first, since `png` then holds no usable picture and must not reach
    // the clipboard.
    if (!failure.empty()) {
        frame_.set_status(fill(tr("无法复制图片：{reason}"), {{"reason", failure}}));
    } else if (copy_image_to_clipboard(painting, std::move(png))) {
        frame_.set_status(fill(tr("已复制到剪贴板：{name}"), {{"name", item->cn_name()}}));
    } else {
        frame_.set_status(fill(tr("无法打开剪贴板：{name}未复制"), {{"name", item->cn_name()}}));
    }
}

ViewerActions PictureActions::viewer_actions(std::shared_ptr<const PerInfo> item) {
    // The viewers close with the main window; the weak reference covers its last moments.
    wxWeakRef<MainFrame> frame(&frame_);
    ViewerActions actions;
    // Goes through the frame to its picture actions instead of capturing `this`, so the one check
    // of the weak reference covers both.
    actions.copy = [frame, item](const std::shared_ptr<const Image>& painting) {
        if (frame) frame->picture_actions().copy_painting(item, painting);
    };
    actions.drag_out = [frame, item](wxWindow* source,
                                     const std::shared_ptr<const Image>& painting) {
        // Without a main window the answer is true, which means the drag is over and need not be
        // asked for again.
        return !frame || frame->picture_actions().drag_out(source, item, painting);
    };
    return actions;
}

std::shared_ptr<const DragOutFile> PictureActions::prepare_drag(
    std::shared_ptr<const PerInfo> item, std::shared_ptr<const Image> painting) {
    // Repeated calls during one gesture end here and get the same drag in whatever state it has
    // reached. Pointers are compared: the area passes a null painting and a viewer its own, so
    // their drags of one item count as different.
    if (drag_ && drag_->item == item && drag_->painting == painting) return drag_;
    auto drag = std::make_shared<DragOutFile>();
    drag->item = std::move(item);
    drag->painting = std::move(painting);
    // Must come before the painting is requested or written: write_drag_file and the failure
    // callback ignore a drag that is not drag_.
    set_drag(drag);
    try {
        // The name the single export proposes for the item.
        drag->file = drag_folder_->next_drag_folder() /
                     files::from_utf8(PerInfo::export_file_name(drag->item->cn_name()));
    } catch (const Error& e) {
        // The failed drag stays in drag_ until drag_out sees that it is no longer preparing,
        // clears it and ends the gesture.
        drag_failed(*drag, fill(tr("{name}：{reason}"),
                                {{"name", drag->item->cn_name()}, {"reason", e.what()}}));
        return drag;
    }
    if (drag->painting) {
        write_drag_file(drag, drag->painting);
    } else {
        // The failure text is empty so that a superseded drag fails silently; the callback below
        // reports only for the current one.
        obtain_painting(
            drag->item, {},
            [this, drag](std::shared_ptr<const Image> made) {
                write_drag_file(drag, std::move(made));
            },
            [this, drag](const std::string& text) {
                if (drag == drag_)
                    drag_failed(*drag, fill(tr("{name}：{reason}"),
                                            {{"name", drag->item->cn_name()}, {"reason", text}}));
            });
    }
    return drag;
}

void PictureActions::write_drag_file(const std::shared_ptr<DragOutFile>& drag,
                                     std::shared_ptr<const Image> painting) {
    if (drag != drag_) return;  // superseded while its painting was made
    // From here on a new press keeps the drag, since on_left_down discards only one still awaiting
    // its painting.
    drag->state = DragOutFile::State::writing;
    // Read here on the GUI thread and handed to the worker by value. Unlike a copy, which takes
    // the fast mode, a dragged file follows the settings.
    const PngCompression mode = png_compression_setting(frame_.setting_info());
    drag_files_.request([this, drag, cn_name = drag->item->cn_name(), file = drag->file,
                         painting = std::move(painting), mode, encode = encoder_] {
        // The drag itself stays with the GUI thread.
        const std::string failure =
            png_failure(cn_name, [&] { files::write_atomic(file, encode(*painting, mode)); });
        return std::function<void()>([this, drag, failure] {
            if (drag != drag_) return;  // superseded by a drag still waiting for its painting
            if (!failure.empty()) {
                drag_failed(*drag, failure);
                return;
            }
            drag->state = DragOutFile::State::ready;
            show_drag_sign();
        });
    });
}

void PictureActions::drag_failed(DragOutFile& drag, const std::string& why) {
    // Set before the sign is updated, because show_drag_sign decides by the state.
    drag.state = DragOutFile::State::failed;
    show_drag_sign();
    frame_.set_status(fill(tr("拖出失败：{reason}"), {{"reason", why}}));
}

void PictureActions::set_drag(std::shared_ptr<DragOutFile> drag) {
    // Replacing the drag cancels no work under way. Callbacks hold their own pointer to the old
    // one and find that it no longer equals drag_.
    drag_ = std::move(drag);
    show_drag_sign();
}

void PictureActions::show_drag_sign() {
    if (drag_ && drag_->preparing()) {
        drag_sign_.show();
    } else {
        drag_sign_.hide();
    }
}

bool PictureActions::drag_out(wxWindow* source, std::shared_ptr<const PerInfo> item,
                              std::shared_ptr<const Image> painting) {
    const std::shared_ptr<const DragOutFile> drag =
        prepare_drag(std::move(item), std::move(painting));
    // The caller asks again at its next movement.
    if (drag->preparing()) return false;
    // The local `drag` keeps the record and its path alive for the call below after drag_ has let
    // go of it.
    set_drag(nullptr);  // the next drag gets a file of its own
    if (drag->state == DragOutFile::State::ready) drag_file_out(source, drag->file);
    return true;
}

std::unique_ptr<wxMenu> PictureActions::picture_menu() const {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(id_view, wx_tr("查看原图"));
    menu->Append(id_copy, wx_tr("复制图片"));
    const bool shown = frame_.select_data() != nullptr;
    menu->Enable(id_view, shown);
    menu->Enable(id_copy, shown);
    return menu;
}

void PictureActions::menu_chosen(int id) {
    // A menu dismissed without a choice yields wxID_NONE, which matches neither entry.
    if (id == id_view) view();
    if (id == id_copy) copy();
}

void PictureActions::on_context_menu(wxContextMenuEvent& event) {
    run_guarded("picture menu", [&] {
        // The menu key and Shift+F10 ask for it without a position: it opens in the middle.
        const wxSize size = area_->GetClientSize();
        // The event's position is on the screen while the popup wants the area's client
        // coordinates. Opened by key in an area of 800 x 600, the menu appears at (400, 300).
        const wxPoint at = event.GetPosition() == wxDefaultPosition
                               ? wxPoint(size.GetWidth() / 2, size.GetHeight() / 2)
                               : area_->ScreenToClient(event.GetPosition());
        const std::unique_ptr<wxMenu> menu = picture_menu();
        menu_chosen(area_->GetPopupMenuSelectionFromUser(*menu, at));
    });
}

void PictureActions::on_double_click(wxMouseEvent& event) {
    event.Skip();
    // Moving the pointer with the second click still held must not start a drag.
    drag_armed_ = false;
    run_guarded("opening the viewer", [this] { view(); });
}

void PictureActions::on_left_down(wxMouseEvent& event) {
    // PictureKeys also handles this press, to take the focus; without Skip the handler that runs
    // first would keep it from the other.
    event.Skip();
    drag_armed_ = true;
    dragging_ = false;
    press_ = screen_position(event);
    // A drag still waiting for its painting asks again: the request may have been dropped for
    // another item's preview since.
    if (drag_ && drag_->state == DragOutFile::State::awaiting_painting) set_drag(nullptr);
}

void PictureActions::on_left_up(wxMouseEvent& event) {
    event.Skip();
    // Only the gesture ends. A file being written is still finished and waits in drag_ for the
    // next drag of the same item.
    drag_armed_ = false;
}

void PictureActions::on_motion(wxMouseEvent& event) {
    event.Skip();
    // A button released outside these windows may send no left-up here, so the button's actual
    // state is checked as well.
    if (!drag_armed_ || !event.LeftIsDown()) {
        drag_armed_ = false;
        return;
    }
    auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    // Once the threshold is passed it is not tested again, so returning towards the press point
    // does not interrupt the drag.
    if (!dragging_) {
        const wxPoint moved = screen_position(event) - press_;
        // GetMetric gives -1 for a metric the platform lacks; at least 1 keeps a motion event
        // without movement from counting as a drag. With thresholds of 4, a move of (3, 2) is
        // ignored and (4, 0) starts.
        const int threshold_x = std::max(1, wxSystemSettings::GetMetric(wxSYS_DRAG_X, source));
        const int threshold_y = std::max(1, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, source));
        if (std::abs(moved.x) < threshold_x && std::abs(moved.y) < threshold_y) return;
        dragging_ = true;
    }
    const std::shared_ptr<const PerInfo> item = frame_.select_data();
    if (!item || !source) {
        drag_armed_ = false;
        return;
    }
    // Each movement looks again until the file is written; then the drag starts from here.
    run_guarded("dragging the picture out", [&] {
        // True also covers a failed file. Disarming then matters because drag_out has cleared
        // drag_, and the next movement would begin preparing anew.
        if (drag_out(source, item, nullptr)) drag_armed_ = false;
    });
}

}  // namespace kestrune
