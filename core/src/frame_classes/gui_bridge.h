// wx adapters of the core's interfaces: the tree the work model draws into.
#pragma once

#include <string>

#include <wx/treectrl.h>

#include "structs_classes/tree_view.h"

namespace kestrune {

// UTF-8 text as a wx string.
inline wxString wx_text(const std::string& utf8) {
    return wxString::FromUTF8(utf8);
}

// A message box with the caption "错误" and the error icon.
void error_box(wxWindow* parent, const std::string& text);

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

#include <memory>

#include <wx/weakref.h>

#include "thread_classes/reporter.h"

namespace kestrune {

class MainFrame;
class Desktop;

// A worker's reports, applied on the GUI thread in the order made; never waits. Reports that
// arrive after the window closed, or after mute(), are dropped. Made on the GUI thread.
class WxReporter : public Reporter {
  public:
    WxReporter(MainFrame* frame, Desktop& desktop);

    void status(const std::string& text) override;
    void progress(int value) override;
    void open_folder(const std::string& path) override;
    void request_exit() override;
    void ended() override;

    // Drops every report not yet applied and all later ones. GUI thread only.
    void mute();

    // What the reports reach; defined with the reporter.
    struct Target;

  private:
    // The target itself is only read (and, with the last hand-over, destroyed) on the GUI
    // thread; workers only copy the shared pointer to it.
    std::shared_ptr<Target> target_;
};

}  // namespace kestrune
