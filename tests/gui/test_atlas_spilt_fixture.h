// The atlas dialog under test: a texture whose every pixel differs, atlas texts written to
// order, the dialog opened for a work item, and small ways to drive and read it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/filepicker.h>
#include <wx/listbox.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "dialog_driving.h"
#include "frame_classes/dialogs/atlas_spilt_frame.h"
#include "frame_classes/widgets/wrapping_label.h"
#include "gui_test_support.h"
#include "image/png_codec.h"
#include "platform/files.h"

namespace kestrune::testing {

struct AtlasRecord {
    std::string name;
    bool rotate = false;
    int x = 0, y = 0, w = 0, h = 0;
};

// An atlas text as an exporter writes it: a page header, then the records.
inline std::string atlas_text(const std::vector<AtlasRecord>& records) {
    std::string text = "\nsheet.png\nsize: 64,48\nformat: RGBA8888\nfilter: Linear,Linear\n";
    for (const auto& r : records) {
        const std::string w = std::to_string(r.w), h = std::to_string(r.h);
        text += r.name + "\n  rotate: " + (r.rotate ? "true" : "false") +
                "\n  xy: " + std::to_string(r.x) + ", " + std::to_string(r.y) + "\n  size: " + w +
                ", " + h + "\n  orig: " + w + ", " + h + "\n  offset: 0, 0\n  index: -1\n";
    }
    return text;
}

class AtlasSpiltTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = work_.path() / "sprites";
        std::filesystem::create_directories(dir_);
        texture_ = Image(64, 48, PixelFormat::RGBA);
        for (int y = 0; y < texture_.height(); ++y)
            for (int x = 0; x < texture_.width(); ++x) {
                std::uint8_t* p = texture_.row(y) + 4 * x;
                p[0] = static_cast<std::uint8_t>(4 * x);
                p[1] = static_cast<std::uint8_t>(5 * y);
                p[2] = static_cast<std::uint8_t>(x ^ y);
                p[3] = 255;
            }
        write_png(dir_ / "sheet.png", texture_);
        item_ = std::make_shared<PerInfo>("hero", "英雄");
        item_->set_tex_path(files::to_utf8(dir_ / "sheet.png"));
    }
    void TearDown() override {
        if (dialog_) dialog_->Destroy();
        pump_events();
    }

    void open() {
        dialog_ = new AtlasSpiltFrame(nullptr, item_, desktop_);
        dialog_->Show();
        pump_events();
    }
    // Writes an atlas text beside the texture and gives its path.
    wxString write_atlas(const std::string& name, const std::string& text) {
        files::write_atomic(dir_ / name, text);
        return wx_path(dir_ / name);
    }
    static wxString wx_path(const std::filesystem::path& path) {
        return wxString::FromUTF8(files::to_utf8(path));
    }
    void drop(const std::vector<wxString>& paths) {
        wxArrayString dropped;
        for (const auto& p : paths) dropped.Add(p);
        EXPECT_TRUE(dialog_->drop_order()->OnDropFiles(0, 0, dropped));
    }

    wxListBox* list() { return find_control<wxListBox>(dialog_, "m_listBox_spilt_items"); }
    wxFilePickerCtrl* picker() {
        return find_control<wxFilePickerCtrl>(dialog_, "m_filePicker_target_atlas");
    }
    WrappingLabel* status_label() {
        return find_control<WrappingLabel>(dialog_, "m_staticText_info");
    }
    // The status as set, without the line breaks that fit it to the status line's width.
    std::string status() { return status_label()->text().utf8_string(); }
    std::vector<std::string> listed() {
        std::vector<std::string> out;
        for (const wxString& s : list()->GetStrings()) out.push_back(s.utf8_string());
        return out;
    }
    void select(int row, wxEventType type = wxEVT_LISTBOX) {
        list()->SetSelection(row);
        wxCommandEvent event(type, list()->GetId());
        event.SetEventObject(list());
        event.SetInt(row);
        list()->ProcessWindowEvent(event);
    }

    TempWorkPath work_;
    std::filesystem::path dir_;
    Image texture_;
    std::shared_ptr<PerInfo> item_;
    ScriptedDesktop desktop_;
    AtlasSpiltFrame* dialog_ = nullptr;
    ForbidDialogs forbid_;  // expected dialogs are answered by wxTEST_DIALOG first
};

}  // namespace kestrune::testing
