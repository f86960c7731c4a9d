// The face compositing dialog under test: a flat painting or a restored one, face files, and
// helpers that type, turn the wheel, drop and double-click as a user does.
#pragma once

#include <wx/choicdlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialog_driving.h"
#include "frame_classes/dialogs/face_match_frame.h"
#include "image/png_codec.h"
#include "platform/files.h"
#include "structs_classes/drop_order_face.h"

namespace kestrune::testing {

// Answers the export chooser with entry `index`, or cancels it with -1.
inline Drive<wxSingleChoiceDialog> choose_export(int index) {
    return Drive<wxSingleChoiceDialog>([index](wxSingleChoiceDialog* dialog) {
        if (index < 0) return static_cast<int>(wxID_CANCEL);
        dialog->SetSelection(index);
        return static_cast<int>(wxID_OK);
    });
}

class FaceMatchTest : public ::testing::Test {
  protected:
    void SetUp() override { no_dialogs_.emplace(); }
    void TearDown() override {
        if (dialog_) {
            EXPECT_TRUE(pump_until([&] { return !dialog_->view_work().busy(); }));
            dialog_->Destroy();
        }
        pump_events();
        no_dialogs_.reset();
    }

    std::filesystem::path dir() const { return work_.path(); }
    std::string path_text(const std::string& relative) const {
        return files::to_utf8(dir() / files::from_utf8(relative));
    }

    // A forced-ready item whose w x h texture is the painting.
    std::shared_ptr<PerInfo> flat_item(int w, int h, Rgba colour = {90, 120, 150, 255}) {
        const std::string tex = path_text("painting.png");
        write_png(files::from_utf8(tex), Image::filled(w, h, colour));
        auto item = std::make_shared<PerInfo>("painting", "甲");
        item->set_tex_path(tex);
        item->set_must_able(true);
        return item;
    }
    std::string face(const std::string& name, int w, int h, Rgba colour = {200, 30, 30, 255}) {
        const std::string path = path_text(name);
        std::filesystem::create_directories(files::from_utf8(path).parent_path());
        write_png(files::from_utf8(path), Image::filled(w, h, colour));
        return path;
    }

    // Exports of all faces run under `exports` when given, else under the fixture's own.
    void open(std::shared_ptr<PerInfo> item, FaceExports* exports = nullptr) {
        item_ = std::move(item);
        dialog_ = new FaceMatchFrame(nullptr, item_, desktop_, exports ? *exports : exports_);
        dialog_->Show();
        dialog_->InitDialog();
    }
    FaceCanvas& canvas() { return dialog_->canvas(); }

    template <class T = wxWindow>
    T* control(const char* name) {
        return find_control<T>(dialog_, name);
    }
    wxTextCtrl* field(const char* name) { return control<wxTextCtrl>(name); }
    std::string text(const char* name) { return field(name)->GetValue().utf8_string(); }
    std::string status() {
        return control<wxStaticText>("m_staticText_info")->GetLabel().utf8_string();
    }

    // Keystrokes: each character is appended as typing it would.
    void type(const char* name, const std::string& characters) {
        for (char c : characters) field(name)->AppendText(wxString(c));
    }
    void wheel(const char* name, int rotation) {
        wxTextCtrl* target = field(name);
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetEventObject(target);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        target->ProcessWindowEvent(event);
    }
    // A wheel turn over the painting view, at `at` in the picture.
    void wheel_over_view(int rotation, wxPoint at) {
        auto* view = control("m_bitmap_main_view");
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetEventObject(view);
        event.SetPosition(at);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        view->ProcessWindowEvent(event);
    }
    // Zooms the view in from its fit until one canvas pixel is one view pixel.
    void zoom_to_actual_size() {
        for (int i = 0; i < 10 && canvas().view_scale() < 1.0; ++i)
            wheel_over_view(120, wxPoint(0, 0));
        ASSERT_DOUBLE_EQ(canvas().view_scale(), 1.0);
    }
    void choose_step(int index) { press(dialog_, "m_choice_step", wxEVT_CHOICE, index); }
    void choose_step_entry(int index) {
        control<wxChoice>("m_choice_step")->SetSelection(index);
        choose_step(index);
    }
    void drop(const std::vector<std::string>& paths) {
        auto* list = control<wxListBox>("m_listBox_import_face");
        auto* target = dynamic_cast<FaceDragOrder*>(list->GetDropTarget());
        ASSERT_NE(target, nullptr);
        wxArrayString names;
        for (const auto& p : paths) names.Add(wxString::FromUTF8(p));
        EXPECT_TRUE(target->OnDropFiles(0, 0, names));
    }
    void double_click(int row) {
        control<wxListBox>("m_listBox_import_face")->SetSelection(row);
        press(dialog_, "m_listBox_import_face", wxEVT_LISTBOX_DCLICK, row);
    }
    std::vector<std::string> listed() {
        std::vector<std::string> rows;
        auto* list = control<wxListBox>("m_listBox_import_face");
        for (unsigned i = 0; i < list->GetCount(); ++i)
            rows.push_back(list->GetString(i).utf8_string());
        return rows;
    }
    bool face_page_enabled() { return control("m_panel7")->IsEnabled(); }

    std::optional<ForbidDialogs> no_dialogs_;
    TempWorkPath work_;
    ScriptedDesktop desktop_;
    FaceExports exports_;
    std::shared_ptr<PerInfo> item_;
    wxWeakRef<FaceMatchFrame> dialog_;
};

}  // namespace kestrune::testing
