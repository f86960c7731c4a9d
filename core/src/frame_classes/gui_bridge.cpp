// wx adapters of the core's interfaces.
#include "frame_classes/gui_bridge.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "base/text.h"
#include "frame_classes/desktop.h"
#include "frame_classes/main_frame.h"
#include "frame_classes/widgets/ui_text.h"

namespace kestrune {

namespace {

// Connects code that knows no wx types to the window. Tree nodes travel as plain numbers made from
// the item pointers, and the reporter's calls are queued for the GUI thread. The reporter and its
// queued calls share one target, so a call that runs late still finds it after the reporter is
// gone, and does nothing once the frame is destroyed or the reporter is muted.
wxColour to_wx(std::optional<Colour> colour) {
    return colour ? wxColour(colour->r, colour->g, colour->b) : wxNullColour;
}

}  // namespace

void error_box(wxWindow* parent, const std::string& text) {
    wxMessageBox(wx_text(text), wx_tr("错误"), wxOK | wxICON_ERROR, parent);
}

NodeId to_node(const wxTreeItemId& item) {
    // The number is the item's pointer, and to_item turns it back. It is good only while the item
    // exists in the tree.
    return NodeId(reinterpret_cast<std::uintptr_t>(item.GetID()));
}

wxTreeItemId to_item(NodeId node) {
    return wxTreeItemId(reinterpret_cast<void*>(node.value()));
}

NodeId WxTreeView::append(NodeId parent, const std::string& text, std::optional<Colour> colour) {
    // Bidirectional controls show as marks: a name must not read as another name.
    const wxTreeItemId item =
        tree_->AppendItem(to_item(parent), wxString::FromUTF8(bidi_controls_shown(text)));
    // Without a colour the item keeps the tree's own; set_colour, by contrast, passes wxNullColour
    // on.
    if (colour) tree_->SetItemTextColour(item, to_wx(colour));
    return to_node(item);
}

void WxTreeView::set_text(NodeId node, const std::string& text) {
    tree_->SetItemText(to_item(node), wxString::FromUTF8(bidi_controls_shown(text)));
}

void WxTreeView::set_colour(NodeId node, std::optional<Colour> colour) {
    tree_->SetItemTextColour(to_item(node), to_wx(colour));
}

void WxTreeView::delete_children(NodeId node) {
    tree_->DeleteChildren(to_item(node));
}

void WxTreeView::delete_node(NodeId node) {
    tree_->Delete(to_item(node));
}

struct WxReporter::Target {
    // The weak reference becomes null when the frame is destroyed, so a late call cannot reach a
    // dead window.
    wxWeakRef<MainFrame> frame;
    Desktop* desktop;
    bool muted = false;
};

namespace {

// Runs `apply` on the GUI thread with the frame, if the frame still exists then and the
// reporter was not muted.
template <class Apply>
void on_frame(const std::shared_ptr<WxReporter::Target>& target, Apply apply) {
    wxTheApp->CallAfter([target, apply = std::move(apply)] {
        // Checked when the queued call runs, not when it is posted, because the frame may go or
        // the reporter be muted in between.
        if (MainFrame* f = target->frame.get(); f && !target->muted) apply(*f);
    });
}

}  // namespace

WxReporter::WxReporter(MainFrame* frame, Desktop& desktop)
    : target_(std::make_shared<Target>(Target{frame, &desktop})) {}

void WxReporter::status(const std::string& text) {
    // The text is captured by value: the caller's string may be gone when the call runs.
    on_frame(target_, [text](MainFrame& f) { f.set_status(text); });
}

void WxReporter::progress(int value) {
    on_frame(target_, [value](MainFrame& f) { f.export_progress(value); });
}

void WxReporter::open_folder(const std::string& path) {
    // The pointer is copied, not the desktop, so the desktop must outlive the queued call.
    Desktop* desktop = target_->desktop;
    on_frame(target_, [desktop, path](MainFrame& f) {
        desktop->open_folder(wxString::FromUTF8(path), f.folder_not_opened(path));
    });
}

void WxReporter::request_exit() {
    on_frame(target_, [](MainFrame& f) { f.exit(); });
}

void WxReporter::ended() {
    on_frame(target_, [](MainFrame& f) { f.export_ended(); });
}

void WxReporter::mute() {
    // Also silences calls already queued, since they look at this same target.
    target_->muted = true;
}

}  // namespace kestrune
