// The tree the work model draws itself into. The main window adapts a wx tree control to it;
// tests use MemoryTree, whose texts and colours they can read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

// An opaque node reference. The default value is unset: it refers to no node.
class NodeId {
  public:
    NodeId() = default;
    explicit NodeId(std::uintptr_t value) : value_(value) {}

    bool is_set() const { return value_ != 0; }
    std::uintptr_t value() const { return value_; }
    bool operator==(const NodeId&) const = default;

  private:
    std::uintptr_t value_ = 0;
};

// A text colour (red, green, blue).
struct Colour {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Colour&) const = default;
};

class TreeView {
  public:
    virtual ~TreeView() = default;

    // Appends a node as the last child of `parent`; without a colour the node keeps the
    // control's default text colour.
    virtual NodeId append(NodeId parent, const std::string& text,
                          std::optional<Colour> colour = std::nullopt) = 0;
    virtual void set_text(NodeId node, const std::string& text) = 0;
    virtual void set_colour(NodeId node, std::optional<Colour> colour) = 0;
    virtual void delete_children(NodeId node) = 0;
    virtual void delete_node(NodeId node) = 0;
};

}  // namespace kestrune
