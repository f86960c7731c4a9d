// The in-memory tree.
#include "structs_classes/memory_tree.h"

#include <algorithm>

#include "base/errors.h"

namespace kestrune {

// Holds the tree as a flat map from id number to node, each node naming its parent and listing its
// children's ids. The root takes id 1 and append counts on from there without reusing numbers, so
// the id of a deleted node stays unknown and at() throws IndexError for it.
MemoryTree::MemoryTree() {
    root_ = NodeId(next_++);
    nodes_[root_.value()] = Node{NodeId(), "", std::nullopt, {}};
}

const MemoryTree::Node& MemoryTree::at(NodeId node) const {
    auto it = nodes_.find(node.value());
    if (it == nodes_.end()) throw IndexError("no tree node " + std::to_string(node.value()));
    return it->second;
}

MemoryTree::Node& MemoryTree::at(NodeId node) {
    return const_cast<Node&>(static_cast<const MemoryTree*>(this)->at(node));
}

NodeId MemoryTree::append(NodeId parent, const std::string& text, std::optional<Colour> colour) {
    // Looking the parent up first means an unknown one throws before an id is used or a node
    // stored.
    Node& p = at(parent);
    const NodeId id(next_++);
    p.children.push_back(id);
    nodes_[id.value()] = Node{parent, text, colour, {}};
    return id;
}

void MemoryTree::set_text(NodeId node, const std::string& text) {
    at(node).text = text;
}

void MemoryTree::set_colour(NodeId node, std::optional<Colour> colour) {
    at(node).colour = colour;
}

void MemoryTree::erase_subtree(NodeId node) {
    // The children go first because their list lives in the node erased afterwards.
    for (NodeId child : at(node).children) erase_subtree(child);
    nodes_.erase(node.value());
}

void MemoryTree::delete_children(NodeId node) {
    // The list is taken out first, so the node stays in the tree with no children.
    auto children = std::move(at(node).children);
    at(node).children.clear();
    for (NodeId child : children) erase_subtree(child);
}

void MemoryTree::delete_node(NodeId node) {
    // The root has no parent to be unlinked from, so deleting it only empties it.
    if (node == root_) {
        delete_children(node);
        return;
    }
    // Unlinking comes before erasing, as the parent is read from the node itself.
    auto& siblings = at(at(node).parent).children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), node));
    erase_subtree(node);
}

void MemoryTree::print_into(NodeId node, int depth, std::string& out) const {
    for (NodeId child : at(node).children) {
        const Node& n = at(child);
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += n.text;
        if (n.colour)
            out += " [" + std::to_string(n.colour->r) + "," + std::to_string(n.colour->g) + "," +
                   std::to_string(n.colour->b) + "]";
        out += '\n';
        print_into(child, depth + 1, out);
    }
}

std::string MemoryTree::print(NodeId node) const {
    std::string out;
    print_into(node, 0, out);
    return out;
}

}  // namespace kestrune
