// What a tree row offers, from the right button and from the keyboard: the row's menu (查看原图,
// 复制图片, 导出该项 and its item's actions) from the right button, the menu key or Shift+F10;
// Enter on a painting's row opens the viewer; Ctrl+C copies the previewed painting.
#pragma once

#include <memory>

#include <wx/menu.h>
#include <wx/treectrl.h>

#include "structs_classes/per_info.h"

namespace kestrune {

class MainFrame;

class TreeContextMenu {
  public:
    // The menu's entries; the item's actions follow from id_first_action in their order.
    enum MenuId { id_view = wxID_HIGHEST + 300, id_copy, id_export, id_first_action };

    TreeContextMenu(MainFrame& frame, wxTreeCtrl* tree);

    // The item a row belongs to: the item of the row's own node or of the item node above it;
    // nullptr for a row of no item.
    std::shared_ptr<PerInfo> item_of(wxTreeItemId row) const;
    // The menu of a row of `item`.
    std::unique_ptr<wxMenu> row_menu(const PerInfo& item) const;
    // Runs a menu entry for `item`.
    void menu_chosen(const std::shared_ptr<PerInfo>& item, int id);

  private:
    // The painting the menu's view and copy act on: the one the picture area shows when it is
    // the item's (an item node's or one of its file nodes'), else the item's own.
    std::shared_ptr<const PerInfo> painting_of(const std::shared_ptr<PerInfo>& item) const;
    // Selects the row, as a click would, and shows its menu at `at` (the tree's coordinates).
    void show_menu(wxTreeItemId row, wxPoint at);
    void on_item_menu(wxTreeEvent& event);
    void on_context_menu(wxContextMenuEvent& event);
    void on_key_down(wxKeyEvent& event);

    MainFrame& frame_;
    wxTreeCtrl* tree_;
};

}  // namespace kestrune
