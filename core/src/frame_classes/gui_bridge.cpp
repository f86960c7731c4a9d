// wx adapters of the core's interfaces.
#include "frame_classes/gui_bridge.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "frame_classes/desktop.h"
#include "frame_classes/main_frame.h"

namespace kestrune {

namespace {

wxColour to_wx(std::optional<Colour> colour) {
    return colour ? wxColour(colour->r, colour->g, colour->b) : wxNullColour;
}

}  // namespace

void error_box(wxWindow* parent, const std::string& text) {
    wxMessageBox(wx_text(text), wx_text("错误"), wxOK | wxICON_ERROR, parent);
}

NodeId to_node(const wxTreeItemId& item) {
    return NodeId(reinterpret_cast<std::uintptr_t>(item.GetID()));
}

wxTreeItemId to_item(NodeId node) {
    return wxTreeItemId(reinterpret_cast<void*>(node.value()));
}

NodeId WxTreeView::append(NodeId parent, const std::string& text, std::optional<Colour> colour) {
    const wxTreeItemId item = tree_->AppendItem(to_item(parent), wxString::FromUTF8(text));
    if (colour) tree_->SetItemTextColour(item, to_wx(colour));
    return to_node(item);
}

void WxTreeView::set_text(NodeId node, const std::string& text) {
    tree_->SetItemText(to_item(node), wxString::FromUTF8(text));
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

namespace {

// Runs `apply` on the GUI thread with the frame, if the frame still exists then.
template <class Apply>
void on_frame(const std::shared_ptr<wxWeakRef<MainFrame>>& frame, Apply apply) {
    wxTheApp->CallAfter([frame, apply = std::move(apply)] {
        if (MainFrame* f = frame->get()) apply(*f);
    });
}

}  // namespace

WxReporter::WxReporter(MainFrame* frame, Desktop& desktop)
    : frame_(std::make_shared<wxWeakRef<MainFrame>>(frame)), desktop_(desktop) {}

void WxReporter::status(const std::string& text) {
    on_frame(frame_, [text](MainFrame& f) { f.set_status(text); });
}

void WxReporter::progress(int value) {
    on_frame(frame_, [value](MainFrame& f) { f.set_gauge(value); });
}

void WxReporter::open_folder(const std::string& path) {
    Desktop* desktop = &desktop_;
    on_frame(frame_,
             [desktop, path](MainFrame&) { desktop->open_folder(wxString::FromUTF8(path)); });
}

void WxReporter::request_exit() {
    on_frame(frame_, [](MainFrame& f) { f.exit(); });
}

}  // namespace kestrune
