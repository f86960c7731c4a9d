// The main window's tree selection and the button "选择对应文件".
#include <wx/choicdlg.h>

#include "frame_classes/main_frame.h"
#include "frame_classes/widgets/choice_dialog.h"
#include "frame_classes/widgets/ui_text.h"

namespace kestrune {

void MainFrame::on_info_select(wxTreeEvent& event) {
    guarded("on_info_select", [&] {
        if (enter_exit_) return;
        m_button_change->Disable();
        const wxTreeItemId node = event.GetItem();
        if (!node.IsOk()) return;
        PerWorkList& shown = shown_list();

        if (auto found = shown.find_by_id(to_node(node)); found.is_ok) {
            set_status(fill(tr("选择：{name}"), {{"name", found.target->cn_name()}}));
            select_data_ = found.target;
            name_ = found.target;
            start_preview(found.target);
            return;
        }
        if (auto found = shown.find_in_each(to_node(node)); found.is_ok) {
            select_file_node(node, found);
            return;
        }
        // An action node only runs when clicked, or on Enter or Space (on_tree_click,
        // on_tree_key): the cursor passes over it as the arrow keys move it.
    });
}

void MainFrame::on_tree_click(wxMouseEvent& event) {
    event.Skip();  // the tree selects the node as usual
    guarded("on_tree_click", [&] {
        // The tree takes the focus before it handles the click. The native tree of Windows
        // would take it in the middle of changing the selection, select its first node for the
        // focus there and leave both that node and the clicked one drawn as selected. A node it
        // selects for the focus alone is no choice of the user's: the click makes that.
        if (wxWindow::FindFocus() != m_treeCtrl_info) {
            const bool had_selection = m_treeCtrl_info->GetSelection().IsOk();
            with_selection_guard([&] {
                m_treeCtrl_info->SetFocus();
                if (!had_selection) m_treeCtrl_info->Unselect();
            });
        }
        int where = 0;
        const wxTreeItemId node = m_treeCtrl_info->HitTest(event.GetPosition(), where);
        const bool on_row = (where & (wxTREE_HITTEST_ONITEM | wxTREE_HITTEST_ONITEMRIGHT)) != 0;
        if (node.IsOk() && on_row) run_action_node(node);
    });
}

void MainFrame::on_tree_key(wxTreeEvent& event) {
    event.Skip();
    guarded("on_tree_key", [&] {
        const int key = event.GetKeyCode();
        if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_SPACE)
            run_action_node(m_treeCtrl_info->GetSelection());
    });
}

void MainFrame::run_action_node(wxTreeItemId node) {
    if (!node.IsOk() || enter_exit_) return;
    const auto action = shown_list().find_action(to_node(node));
    if (!action.is_ok) return;
    // Actions rebuild or remove the item's nodes, the clicked one among them: not while the tree
    // is still handling the click or the key (the native tree of Windows forbids it).
    CallAfter([this, index = action.index, target = action.target] {
        guarded("run_action_node", [&] {
            if (!enter_exit_) dispatch_action(index, target);
        });
    });
}

void MainFrame::select_file_node(wxTreeItemId node, const PerWorkList::FindEach& found) {
    m_button_change->Enable();
    is_single_ = found.value_type;
    type_is_ = found.file_type;
    name_ = found.target;
    index_ = found.index;

    auto [previewable, sub] =
        found.target->build_sub(found.value_type, found.file_type, found.index);
    std::string availability = tr("不可预览");
    if (previewable) {
        start_preview(sub);
        select_data_ = sub;
        availability = tr("可预览");
    }
    const std::string kind =
        found.value_type == GlobalData::td_single() ? tr("单个类型") : tr("列表");
    const std::string type =
        found.file_type == GlobalData::td_texture_type() ? tr("texture文件") : tr("mesh文件");
    set_status(fill(tr("选择： {name}中的{kind}{type}: {node}，{availability}"),
                    {{"name", found.target->cn_name()},
                     {"kind", kind},
                     {"type", type},
                     {"node", m_treeCtrl_info->GetItemText(node).utf8_string()},
                     {"availability", availability}}));
}

void MainFrame::dispatch_action(int action, const std::shared_ptr<PerInfo>& item) {
    switch (action) {
        case GlobalData::at_independent():
            independent_target(item);
            break;
        case GlobalData::at_face_match():
            face_match_target(item);
            break;
        case GlobalData::at_atlas_split():
            atlas_split_target(item);
            break;
        case GlobalData::at_set_able():
            set_able_target(item);
            break;
        case GlobalData::at_remove_item():
            remove_target(item);
            break;
        case GlobalData::at_split_only():
            split_target_only(item);
            break;
        default:
            break;
    }
}

void MainFrame::choice_file(wxCommandEvent&) {
    guarded("choice_file", [this] {
        if (!change_path(is_single_, type_is_, name_, index_)) {
            error_box(this, tr("无数据！"));
            return;
        }
        // The picture area shows the item now, so a later re-fit shows it too.
        select_data_ = name_;
        fitted_size_ = preview_size();
        QuickRestore(name_, this).run();
    });
}

bool MainFrame::change_path(std::optional<bool> is_single, std::optional<bool> type_is,
                            const std::shared_ptr<PerInfo>& target, std::ptrdiff_t index) {
    if (!is_single || !type_is || !target) return false;
    const bool texture = *type_is == GlobalData::td_texture_type();
    if (*is_single == GlobalData::td_single()) {
        wxArrayString choices;
        for (const auto& path : target->get_select(texture)) choices.Add(wxString::FromUTF8(path));
        ChoiceDialog dialog(this,
                            texture ? wx_tr("选择更改Texture文件") : wx_tr("选择更改Mesh文件"),
                            wx_tr("选择更改文件"), choices);
        if (dialog.ShowModal() == wxID_OK) index = dialog.GetSelection();
    }
    const auto [node, text] = texture ? target->set_tex(index) : target->set_mesh(index);
    if (node.is_set()) tree_view_.set_text(node, text);
    // A not-ready item's name keeps the tree's default colour, as a freshly drawn one has.
    if (target->key.is_set())
        tree_view_.set_colour(target->key, target->is_able()
                                               ? std::optional<Colour>(Colour{253, 86, 255})
                                               : std::nullopt);
    return true;
}

}  // namespace kestrune
