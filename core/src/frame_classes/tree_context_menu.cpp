// The tree rows' menu and keys.
#include "frame_classes/tree_context_menu.h"

#include <array>

#include "frame_classes/gui_bridge.h"
#include "frame_classes/main_frame.h"
#include "frame_classes/widgets/ui_text.h"
#include "static_classes/static_data.h"

namespace kestrune {

namespace {

// The actions in the order the tree lists them, the removal last, apart.
constexpr std::array<int, 6> action_order = {
    GlobalData::at_independent(), GlobalData::at_face_match(), GlobalData::at_atlas_split(),
    GlobalData::at_set_able(),    GlobalData::at_split_only(), GlobalData::at_remove_item()};

bool is_enter(const wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    return (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && event.GetModifiers() == wxMOD_NONE;
}

}  // namespace

TreeContextMenu::TreeContextMenu(MainFrame& frame, wxTreeCtrl* tree) : frame_(frame), tree_(tree) {
    tree_->Bind(wxEVT_TREE_ITEM_MENU, &TreeContextMenu::on_item_menu, this);
    tree_->Bind(wxEVT_CONTEXT_MENU, &TreeContextMenu::on_context_menu, this);
    tree_->Bind(wxEVT_KEY_DOWN, &TreeContextMenu::on_key_down, this);
}

std::shared_ptr<PerInfo> TreeContextMenu::item_of(wxTreeItemId row) const {
    const PerWorkList& shown = frame_.shown_list();
    for (wxTreeItemId node = row; node.IsOk() && node != frame_.root();
         node = tree_->GetItemParent(node))
        if (auto found = shown.find_by_id(to_node(node)); found.is_ok) return found.target;
    return nullptr;
}

std::unique_ptr<wxMenu> TreeContextMenu::row_menu(const PerInfo& item) const {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(id_view, wx_tr("查看原图"));
    menu->Append(id_copy, wx_tr("复制图片"));
    menu->Append(id_export, wx_tr("导出该项"));
    menu->AppendSeparator();
    // The actions read as their nodes do, their state included.
    for (std::size_t i = 0; i < action_order.size(); ++i) {
        const int action = action_order[i];
        const NodeId node = item.action_group[static_cast<std::size_t>(action)];
        if (!node.is_set()) continue;
        if (action == GlobalData::at_remove_item()) menu->AppendSeparator();
        wxString text = tree_->GetItemText(to_item(node));
        menu->Append(id_first_action + action, text.Trim(true).Trim(false));
    }
    return menu;
}

std::shared_ptr<const PerInfo> TreeContextMenu::painting_of(
    const std::shared_ptr<PerInfo>& item) const {
    const std::shared_ptr<PerInfo>& shown = frame_.select_data();
    if (shown && shown->name == item->name) return shown;
    return item;
}

void TreeContextMenu::menu_chosen(const std::shared_ptr<PerInfo>& item, int id) {
    if (!item) return;
    if (id == id_view) {
        frame_.picture_actions().view(painting_of(item));
    } else if (id == id_copy) {
        frame_.picture_actions().copy(painting_of(item));
    } else if (id == id_export) {
        // The save chooser is modal: not from inside the tree's own handling of the menu.
        frame_.CallAfter([frame = &frame_, item] {
            frame->guarded("export_choice", [&] {
                if (frame->enter_exit_) return;
                frame->name_ = item;
                frame->export_choice();
            });
        });
    } else if (id >= id_first_action && id < id_first_action + int(action_order.size())) {
        frame_.run_action_node(
            to_item(item->action_group[static_cast<std::size_t>(id - id_first_action)]));
    }
}

void TreeContextMenu::show_menu(wxTreeItemId row, wxPoint at) {
    if (!row.IsOk() || frame_.enter_exit_) return;
    if (tree_->GetSelection() != row) tree_->SelectItem(row);
    const std::shared_ptr<PerInfo> item = item_of(row);
    if (!item) return;
    const std::unique_ptr<wxMenu> menu = row_menu(*item);
    menu_chosen(item, tree_->GetPopupMenuSelectionFromUser(*menu, at));
}

void TreeContextMenu::on_item_menu(wxTreeEvent& event) {
    frame_.guarded("tree menu", [&] { show_menu(event.GetItem(), event.GetPoint()); });
}

void TreeContextMenu::on_context_menu(wxContextMenuEvent& event) {
    // The tree asks for a row's menu itself for the right button and the menu key; this is
    // Shift+F10, which comes without a position.
    if (event.GetPosition() != wxDefaultPosition) return;
    frame_.guarded("tree menu", [&] {
        wxTreeItemId row = tree_->GetSelection();
        if (!row.IsOk()) row = tree_->GetFocusedItem();
        if (!row.IsOk()) return;
        tree_->EnsureVisible(row);
        wxRect rect;
        wxPoint at(0, 0);
        if (tree_->GetBoundingRect(row, rect, true)) at = rect.GetBottomLeft();
        show_menu(row, at);
    });
}

void TreeContextMenu::on_key_down(wxKeyEvent& event) {
    // Ctrl+C here copies the painting, as the picture area's menu does; the search field keeps
    // its own.
    if (event.GetKeyCode() == 'C' && event.GetModifiers() == wxMOD_CONTROL) {
        frame_.guarded("copy", [&] { frame_.picture_actions().copy(); });
        return;
    }
    // Enter on a painting's row opens its viewer; on an action row it runs the action.
    if (is_enter(event)) {
        const wxTreeItemId row = tree_->GetSelection();
        if (row.IsOk() && frame_.shown_list().find_by_id(to_node(row)).is_ok) {
            frame_.guarded("view", [&] { frame_.picture_actions().view(); });
            return;
        }
    }
    event.Skip();
}

}  // namespace kestrune
