// wx adapters of the core's interfaces.
#include "frame_classes/gui_bridge.h"

namespace kestrune {

namespace {

wxColour to_wx(std::optional<Colour> colour) {
    return colour ? wxColour(colour->r, colour->g, colour->b) : wxNullColour;
}

}  // namespace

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

}  // namespace kestrune
