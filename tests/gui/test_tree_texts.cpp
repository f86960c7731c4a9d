// Texts in the window's trees: bidirectional controls in a name show as marks, so that a name
// never reads as another one.
#include <gtest/gtest.h>

#include <string>

#include <wx/frame.h>
#include <wx/treectrl.h>

#include "frame_classes/gui_bridge.h"

namespace kestrune::testing {
namespace {

TEST(TreeTexts, BidirectionalControlsShowAsMarks) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tree");
    auto* tree = new wxTreeCtrl(frame, wxID_ANY);
    WxTreeView view(tree);
    const NodeId root = to_node(tree->AddRoot("root"));
    const NodeId node = view.append(root, "甲\u202Egnp.exe");
    EXPECT_EQ(tree->GetItemText(to_item(node)).utf8_string(), "甲[U+202E]gnp.exe");
    view.set_text(node, "\u2066乙\u2069");
    EXPECT_EQ(tree->GetItemText(to_item(node)).utf8_string(), "[U+2066]乙[U+2069]");
    frame->Destroy();
}

}  // namespace
}  // namespace kestrune::testing
