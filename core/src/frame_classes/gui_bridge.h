// wx adapters of the core's interfaces: the tree the work model draws into.
#pragma once

#include <wx/treectrl.h>

#include "structs_classes/tree_view.h"

namespace kestrune {

// Node ids are the tree control's own item ids.
NodeId to_node(const wxTreeItemId& item);
wxTreeItemId to_item(NodeId node);

class WxTreeView : public TreeView {
  public:
    explicit WxTreeView(wxTreeCtrl* tree) : tree_(tree) {}

    NodeId append(NodeId parent, const std::string& text,
                  std::optional<Colour> colour = std::nullopt) override;
    void set_text(NodeId node, const std::string& text) override;
    void set_colour(NodeId node, std::optional<Colour> colour) override;
    void delete_children(NodeId node) override;
    void delete_node(NodeId node) override;

  private:
    wxTreeCtrl* tree_;
};

}  // namespace kestrune
