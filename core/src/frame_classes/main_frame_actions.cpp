// The actions under an item's "功能按键" node.
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "base/translation.h"
#include "frame_classes/dialogs/atlas_spilt_frame.h"
#include "frame_classes/dialogs/face_match_frame.h"
#include "frame_classes/main_frame.h"
#include "frame_classes/widgets/ui_text.h"
#include "platform/disk.h"
#include "platform/files.h"
#include "static_classes/image_deal.h"

namespace kestrune {

namespace fs = std::filesystem;

namespace {

// A flag as the status line shows it: True or False, in the interface language.
std::string bool_text(bool value) {
    return value ? tr("True") : tr("False");
}

}  // namespace

void MainFrame::independent_target(const std::shared_ptr<PerInfo>& item) {
    const wxString proposal =
        wxString::FromUTF8(item->name + "-#" + std::to_string(item->sub_data));
    for (;;) {
        // On the main window, so that it opens centred over it like every other dialog.
        wxTextEntryDialog dialog(this, wxEmptyString, wx_tr("独立组合的名称"), proposal);
        if (dialog.ShowModal() != wxID_OK) return;
        const std::string name = dialog.GetValue().utf8_string();
        if (painting_work_.contains(name)) {
            error_box(this, tr("该名称已经存在！"));
            continue;
        }
        auto copy = item->independent(name, tree_view_, to_node(root_));
        // While a filter or search is in force the tree's lookups go to the view list.
        if ((filter_type_ || search_type_) && !view_work_.contains(name))
            view_work_.store(name, copy);
        return;
    }
}

void MainFrame::face_match_target(const std::shared_ptr<PerInfo>& item) {
    if (!item->is_able_work()) {
        set_status(tr("换头失败！必须是可还原对象"));
        return;
    }
    set_status(tr("开始换头！"));
    std::unique_ptr<FaceMatchFrame> dialog;
    try {
        dialog = std::make_unique<FaceMatchFrame>(this, item, desktop_, face_exports_);
        dialog->set_remembered_folders(&remembered_folders_);
    } catch (const std::exception& e) {  // the painting cannot be restored: no dialog
        std::cerr << "Kestrune: face_match_target: " << e.what() << std::endl;
        return;
    }
    dialog->ShowModal();
}

void MainFrame::atlas_split_target(const std::shared_ptr<PerInfo>& item) {
    if (!files::is_file(files::from_utf8(item->tex_path()))) {
        set_status(tr("切割失败，必须有一个可用Texture2D文件"));
        return;
    }
    AtlasSpiltFrame dialog(this, item, desktop_);
    dialog.ShowModal();
}

void MainFrame::set_able_target(const std::shared_ptr<PerInfo>& item) {
    item->transform_able();
    preview_->drop_painting();  // made as the item was ready or not before
    rebuild_item_children(item);
    set_status(fill(tr("{name}已转换,现在为{state}"),
                    {{"name", item->cn_name()}, {"state", bool_text(item->must_able())}}));
}

void MainFrame::rebuild_item_children(const std::shared_ptr<PerInfo>& item) {
    const wxTreeItemId node = to_item(item->tree_ID);
    // Which of the item's nodes were open, by position: the rebuilt ones stand in the same.
    std::vector<bool> open_children;
    wxTreeItemIdValue cookie;
    for (auto child = m_treeCtrl_info->GetFirstChild(node, cookie); child.IsOk();
         child = m_treeCtrl_info->GetNextChild(node, cookie))
        open_children.push_back(m_treeCtrl_info->IsExpanded(child));
    const bool open = m_treeCtrl_info->IsExpanded(node);

    with_selection_guard([&] {
        tree_view_.delete_children(item->tree_ID);
        item->append_item_tree(tree_view_);
        std::size_t i = 0;
        for (auto child = m_treeCtrl_info->GetFirstChild(node, cookie); child.IsOk();
             child = m_treeCtrl_info->GetNextChild(node, cookie), ++i)
            if (i < open_children.size() && open_children[i]) m_treeCtrl_info->Expand(child);
        if (open) m_treeCtrl_info->Expand(node);
        // The deleted nodes held the selection; left empty, the tree would pick the item once
        // idle, outside this guard, and its preview would replace the confirmation.
        m_treeCtrl_info->SelectItem(to_item(item->action_group[GlobalData::at_set_able()]));
    });
}

void MainFrame::remove_target(const std::shared_ptr<PerInfo>& item) {
    const int answer = wxMessageBox(wx_tr("确实要移除\n{item}\n?", {{"item", item->to_string()}}),
                                    wx_tr("信息"), wxYES_NO | wxICON_INFORMATION, this);
    if (answer != wxYES) return;
    with_selection_guard([&] { tree_view_.delete_node(item->tree_ID); });
    if (painting_work_.contains(item.get())) painting_work_.erase(item->name);
    if ((filter_type_ || search_type_) && view_work_.contains(item.get()))
        view_work_.erase(item->name);
}

void MainFrame::split_target_only(const std::shared_ptr<PerInfo>& item) {
    if (!item->is_able_work()) {
        set_status(fill(tr("{item}无法切割，为非可还原对象"), {{"item", item->to_string()}}));
        return;
    }
    const auto chosen = desktop_.choose_folder(
        {this, wx_tr("选择保存文件夹"), wxString::FromUTF8(files::to_utf8(work_path_)),
         wxEmptyString, wxEmptyString, wxDD_NEW_DIR_BUTTON | wxDD_DIR_MUST_EXIST});
    if (!chosen) return;
    const fs::path chosen_folder = files::from_utf8(chosen->utf8_string());
    const fs::path destination = output_folder(chosen_folder, setting_info_);
    if (destination != chosen_folder) files::make_folders(destination);
    ImageWork::split_only_one(*item, destination);
    set_status(fill(tr("{name}切割已完成，保存于{folder}"),
                    {{"name", item->cn_name()}, {"folder", files::to_utf8(destination)}}));
}

}  // namespace kestrune
