// The atlas split dialog's logic: cutting, showing a piece, saving one or all.
#include "frame_classes/dialogs/atlas_spilt_frame.h"

#include <system_error>
#include <utility>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>

#include "base/guard.h"
#include "base/translation.h"
#include "frame_classes/gui_bridge.h"
#include "frame_classes/widgets/bitmap_util.h"
#include "frame_classes/widgets/ui_text.h"
#include "image/png_codec.h"
#include "platform/disk.h"
#include "platform/files.h"
#include "platform/os_error.h"
#include "static_classes/atlas_names.h"
#include "structs_classes/run_inputs.h"

namespace kestrune {

namespace fs = std::filesystem;

namespace {

// A name between the quotation marks the dialogs use.
}  // namespace

AtlasSpiltFrame::AtlasSpiltFrame(wxWindow* parent, std::shared_ptr<PerInfo> target,
                                 Desktop& desktop)
    : design::MyDialogAtlasSpilt(parent),
      target_(std::move(target)),
      drop_order_(new AtlasDropOrder(this, [this](const wxString& path) { drop_path(path); })),
      bg_size_(m_bitmap_show->GetSize()),
      desktop_(desktop) {
    m_filePicker_target_atlas->SetDropTarget(drop_order_);
    // GTK gives a drop to the deepest window that takes drops, and the picker's own target
    // covers only its browse button: the path field, the list and the picture take the same
    // drop through targets of their own.
    for (wxWindow* window : drop_windows())
        window->SetDropTarget(
            new AtlasDropOrder(this, [this](const wxString& path) { drop_path(path); }));
    m_filePicker_target_atlas->set_chooser(
        [this](const ChooserRequest& request) { return desktop_.choose_open_file(request); });
    m_staticText_target_name->SetLabel(wx_tr("目标名称：{name}", {{"name", target_->cn_name()}}));
    // The status line takes the width its row leaves and breaks its text to fit that width.
    m_staticText_info->SetMinSize(wxSize(0, -1));
}

std::vector<wxWindow*> AtlasSpiltFrame::drop_windows() const {
    return {m_filePicker_target_atlas->GetTextCtrl(), m_listBox_spilt_items, m_bitmap_show};
}

template <class Body>
void AtlasSpiltFrame::guarded(const char* where, Body&& body) {
    run_guarded(where, std::forward<Body>(body), [this](const std::string& message) {
        set_status(fill(tr("出错了：{message}"), {{"message", message}}));
    });
}

void AtlasSpiltFrame::set_status(const std::string& text) {
    // Broken into lines that fit the status line; the dialog is laid out for them.
    m_staticText_info->SetLabel(wx_text(text));
}

void AtlasSpiltFrame::split_work() {
    Image texture;
    try {
        texture = read_png(files::from_utf8(target_->tex_path()));
    } catch (const std::exception& e) {
        set_status(fill(tr("切割失败，无法读取Texture2D文件：{reason}"), {{"reason", e.what()}}));
        return;
    }
    AtlasPieces pieces;
    try {
        pieces = ImageWork::atlas_split_main(texture, files::from_utf8(atlas_path_));
    } catch (const std::exception& e) {
        set_status(fill(tr("切割失败，无法读取atlas文件：{reason}"), {{"reason", e.what()}}));
        return;
    }
    items_ = std::move(pieces);
    names_.clear();
    wxArrayString listed;
    for (const auto& [name, piece] : items_) {
        names_.push_back(name);
        listed.Add(wx_text(name));
    }
    m_listBox_spilt_items->Clear();
    if (!listed.empty()) m_listBox_spilt_items->Append(listed);
    // Says that this cut worked, so no failure of an earlier one is left standing.
    set_status(fill(tr("切割完成，共{count}个组件"), {{"count", std::to_string(names_.size())}}));
}

void AtlasSpiltFrame::drop_path(const wxString& path) {
    m_filePicker_target_atlas->SetPath(path);
    atlas_path_ = path.utf8_string();
    split_work();
}

void AtlasSpiltFrame::load_atlas(wxFileDirPickerEvent& event) {
    guarded("load_atlas", [&] {
        atlas_path_ = event.GetPath().utf8_string();
        split_work();
    });
}

void AtlasSpiltFrame::view_item(wxCommandEvent&) {
    guarded("view_item", [this] {
        const int i = m_listBox_spilt_items->GetSelection();
        if (i == wxNOT_FOUND || static_cast<std::size_t>(i) >= names_.size()) return;
        const Fitted fitted =
            ImageWork::pic_size_transform(items_[i].second, bg_size_.x, bg_size_.y, false);
        show_fitted(*m_bitmap_show, to_bitmap(fitted.image));
        set_status(fill(tr("当前正在显示{name}->{piece}"),
                        {{"name", target_->cn_name()}, {"piece", names_[i]}}));
    });
}

RunInputs AtlasSpiltFrame::inputs() const {
    RunInputs inputs;
    inputs.add_item(*target_);
    inputs.add_utf8(atlas_path_);
    return inputs;
}

bool AtlasSpiltFrame::write_piece(std::size_t i, const fs::path& file, const std::string& more) {
    try {
        inputs().check(file);
        write_png(file, items_[i].second);
        return true;
    } catch (const std::exception& e) {
        error_box(this, fill(tr("无法保存组件“{piece}”：{reason}"),
                             {{"piece", names_[i]}, {"reason", e.what()}}) +
                            more);
        return false;
    }
}

void AtlasSpiltFrame::save_item(wxCommandEvent&) {
    guarded("save_item", [this] {
        const int i = m_listBox_spilt_items->GetSelection();
        if (i == wxNOT_FOUND || static_cast<std::size_t>(i) >= names_.size()) return;
        const std::string& name = names_[i];
        // The same cleaning as "save all", so the proposed name is one the folder can take.
        const std::string file_name = atlas_file_names({name}).names.front();
        const auto chosen = desktop_.choose_save_file(
            {this, wx_tr("保存组件“{piece}”", {{"piece", name}}), wxEmptyString, wx_text(file_name),
             wxS("*.png"), wxFD_CHANGE_DIR | wxFD_SAVE | wxFD_OVERWRITE_PROMPT});
        if (!chosen) return;
        write_piece(static_cast<std::size_t>(i), files::from_utf8(chosen->utf8_string()), "");
    });
}

void AtlasSpiltFrame::save_all(wxCommandEvent&) {
    guarded("save_all", [this] {
        const auto chosen = desktop_.choose_folder(
            {this, wx_tr("保存组件“{piece}”", {{"piece", target_->cn_name()}}), wxEmptyString,
             wxEmptyString, wxEmptyString,
             wxDD_CHANGE_DIR | wxDD_DIR_MUST_EXIST | wxDD_NEW_DIR_BUTTON});
        if (!chosen) return;
        const std::string folder_text = chosen->utf8_string();
        const fs::path folder = files::from_utf8(folder_text);
        std::error_code ec;
        files::create_folders(folder, ec);
        if (ec) {
            error_box(this, files::failure(files::Action::create_folder, folder, ec));
            return;
        }
        const AtlasFileNames file_names = atlas_file_names(names_);
        // A piece that would replace the texture or the atlas text is left out; the rest go.
        const RunInputs run_inputs = inputs();
        std::vector<std::string> left_out;
        for (std::size_t i = 0; i < names_.size(); ++i) {
            const fs::path file = folder / files::from_utf8(file_names.names[i]);
            if (run_inputs.replaced_by(file)) {
                left_out.push_back(files::to_utf8(file));
                continue;
            }
            const std::string more =
                fill(tr("\n\n已保存前{saved}个组件，其余{left}个未保存。"),
                     {{"saved", std::to_string(i)}, {"left", std::to_string(names_.size() - i)}});
            if (!write_piece(i, file, more)) return;
        }
        std::string done = fill(tr("完成导出，导出文件夹：{folder}"), {{"folder", folder_text}});
        if (file_names.renamed > 0)
            done += fill(tr("（{count}个组件与前面的组件重名，已加编号）"),
                         {{"count", std::to_string(file_names.renamed)}});
        if (!left_out.empty())
            done += fill(tr("；{count}个组件未保存，{reason}"),
                         {{"count", std::to_string(left_out.size())},
                          {"reason", InputOverwriteError(left_out.front()).what()}});
        set_status(done);
    });
}

}  // namespace kestrune
