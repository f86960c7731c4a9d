// A TreeView held in memory, for tests and tools: it can print itself with texts and colours.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "structs_classes/tree_view.h"

namespace kestrune {

class MemoryTree : public TreeView {
  public:
    MemoryTree();

    NodeId root() const { return root_; }

    NodeId append(NodeId parent, const std::string& text,
                  std::optional<Colour> colour = std::nullopt) override;
    void set_text(NodeId node, const std::string& text) override;
    void set_colour(NodeId node, std::optional<Colour> colour) override;
    void delete_children(NodeId node) override;
    void delete_node(NodeId node) override;

    bool exists(NodeId node) const { return nodes_.count(node.value()) != 0; }
    const std::string& text(NodeId node) const { return at(node).text; }
    std::optional<Colour> colour(NodeId node) const { return at(node).colour; }
    const std::vector<NodeId>& children(NodeId node) const { return at(node).children; }
    std::size_t size() const { return nodes_.size(); }

    // The subtree under `node` (not the node itself), one line per node, indented by two
    // spaces a level: "text" or "text [r,g,b]".
    std::string print(NodeId node) const;
    std::string print() const { return print(root_); }

  private:
    struct Node {
        NodeId parent;
        std::string text;
        std::optional<Colour> colour;
        std::vector<NodeId> children;
    };

    const Node& at(NodeId node) const;
    Node& at(NodeId node);
    void erase_subtree(NodeId node);
    void print_into(NodeId node, int depth, std::string& out) const;

    std::map<std::uintptr_t, Node> nodes_;
    std::uintptr_t next_ = 1;
    NodeId root_;
};

}  // namespace kestrune
