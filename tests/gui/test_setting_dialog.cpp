// The settings dialog: what OK, Apply and Cancel keep and write, the derived import patterns,
// the interface language, its picture, and the two localisation tools it opens.
#include <optional>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statbmp.h>

#include "dialog_driving.h"
#include "formats/json_text.h"
#include "frame_classes/dialogs/location_update.h"
#include "frame_classes/dialogs/names_edit_frame.h"
#include "frame_classes/dialogs/setting_frame.h"
#include "frame_classes/interface_language.h"
#include "platform/files.h"
#include "platform/ui_language.h"
#include "static_classes/static_data.h"
#include "structs_classes/data_files.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets its own work folder, so a save in one never reaches another. `settings_` is both
// the map the dialog is built with and the one results are compared with: a test that writes the
// settings file by hand must keep `settings_` in step with it, or the dialog starts from something
// the file does not hold.
class SettingDialog : public ::testing::Test {
  protected:
    // No dialog is made here, so a test can still change `settings_` or the files before it calls
    // `open()`.
    void SetUp() override {
        no_dialogs_.emplace();
        settings_ = json::read_file(setting_file(work_.path()));
        // One entry to begin with: the names editor's test adds "b" and then counts 2.
        names_.set("a", "甲");
        // The table as this window read it from its file.
        json::write_indented(names_file(work_.path()), names_.to_json());
    }
    // A top-level window is deleted by the event loop, not inside `Destroy()`, so events are
    // pumped before the members the dialog was built from go away. The check covers tests that
    // never called `open()` and dialogs that are already gone.
    void TearDown() override {
        if (dialog_) dialog_->Destroy();
        pump_events();
    }

    // A dialog shown without a modal run, initialised as ShowModal would.
    void open() {
        // The weak reference does not own the dialog. A test that opens a second one must destroy
        // the first itself, because `TearDown` only sees the latest.
        dialog_ = new kestrune::Setting(nullptr, settings_, work_.path(), names_, desktop_);
        dialog_->Show();
        dialog_->InitDialog();
    }
    wxCheckBox* check(const char* name) { return find_control<wxCheckBox>(dialog_, name); }
    wxChoice* choice(const char* name) { return find_control<wxChoice>(dialog_, name); }
    // The file's text with LF line ends (Windows writes CR LF).
    std::string file_text() {
        std::string text = files::read_file(setting_file(work_.path()));
        std::erase(text, '\r');
        return text;
    }
    std::string key(std::string_view k) { return std::string(k); }

    // Optional so that a test with a real `ShowModal` can drop the guard first.
    std::optional<ForbidDialogs> no_dialogs_;
    TempWorkPath work_;
    ScriptedDesktop desktop_;
    json::Json settings_;
    NamesTable names_;
    GlobalData data_;
    // Turns null by itself once the dialog is deleted, so it never dangles.
    wxWeakRef<kestrune::Setting> dialog_;
};

TEST_F(SettingDialog, OkWithoutChangeRewritesTheFileInItsOwnOrder) {
    // A file written by hand: its own key order, one line, no import patterns.
    settings_ = json::parse(
        R"({"local_data": {"源": "http://127.0.0.1/names.json"}, "use_cn": true,
            "export_copy": false, "input_filter": 2, "output_group": 1, "open_dir": false,
            "skip_exist": true, "finish_exit": false, "input_clear": false,
            "make_new_dir": true, "extra": [1, 2]})",
        "test");
    // The file gets the same map the dialog is given, in compact form. Finding it indented
    // afterwards shows that OK rewrote it although no control was touched.
    files::write_atomic(setting_file(work_.path()), json::to_compact(settings_));

    // A real modal run: ShowModal initialises the dialog, OK ends it.
    no_dialogs_.reset();
    kestrune::Setting dialog(nullptr, settings_, work_.path(), names_, desktop_);
    bool shown_as_stored = false;
    // Queued now, run once the modal loop handles events. Pressed directly, OK would come before
    // `ShowModal` had initialised the controls or had a loop to end.
    dialog.CallAfter([&] {
        // Three values from the text above: `use_cn` true, `open_dir` false, `input_filter` 2. The
        // result is kept in a flag and checked after the loop has ended.
        shown_as_stored =
            find_control<wxCheckBox>(&dialog, "m_checkBox_ex_cn")->GetValue() &&
            !find_control<wxCheckBox>(&dialog, "m_checkBox_open_dir")->GetValue() &&
            find_control<wxChoice>(&dialog, "m_choice_inport_filter")->GetSelection() == 2;
        press(&dialog, "m_sdbSizer1OK");
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(shown_as_stored);

    json::Json expected = settings_;
    // The hand-written file has neither pattern key. Both are derived from its `input_filter`, 2,
    // and are the only additions expected.
    expected[key(data_.sk_input_filter_tex())] = GlobalData::tex_import_pattern(2);
    expected[key(data_.sk_input_filter_mesh())] = GlobalData::mesh_import_pattern(2);
    // Texts are compared rather than maps, so the order of the keys and the indentation count too.
    EXPECT_EQ(file_text(), json::to_indented(expected));
    EXPECT_EQ(json::to_indented(dialog.get_setting()), json::to_indented(expected));
}

TEST_F(SettingDialog, TheCloseBoxActsAsCancel) {
    no_dialogs_.reset();
    const std::string before = file_text();
    kestrune::Setting dialog(nullptr, settings_, work_.path(), names_, desktop_);
    dialog.CallAfter([&] {
        // Gives the close box a change to discard; without one, a close that saved could pass
        // unnoticed.
        find_control<wxCheckBox>(&dialog, "m_checkBox_finish_exit")->SetValue(true);
        dialog.Close();
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(dialog.get_setting(), settings_);
    EXPECT_EQ(file_text(), before);
}

// Apply saves and leaves the dialog open, so a later Cancel may only drop what was changed after
// it: `use_cn` and the grouping stay, `finish_exit` goes.
TEST_F(SettingDialog, ApplyThenChangeThenCancelKeepsTheApplied) {
    open();
    check("m_checkBox_ex_cn")->SetValue(true);
    choice("m_choice_export_division")->SetSelection(2);
    press(dialog_, "m_sdbSizer1Apply");
    EXPECT_TRUE(dialog_->IsShown());
    const std::string applied = file_text();
    const json::Json applied_map = dialog_->get_setting();
    EXPECT_EQ(applied_map.at("use_cn"), true);
    EXPECT_EQ(applied_map.at("output_group"), 2);
    EXPECT_EQ(applied, json::to_indented(applied_map));

    check("m_checkBox_finish_exit")->SetValue(true);
    press(dialog_, "m_sdbSizer1Cancel");
    EXPECT_FALSE(dialog_->IsShown());
    // Cancel only hides a dialog shown without a modal run, so its settings can still be read
    // here.
    EXPECT_EQ(dialog_->get_setting(), applied_map);
    EXPECT_EQ(dialog_->get_setting().at("finish_exit"), false);
    EXPECT_EQ(file_text(), applied);
}

TEST_F(SettingDialog, GroupingByReadinessAndTheCompressionAreOffered) {
    // 3 is the last of the four groupings. It is set in the map and then written to the file, so
    // that the dialog and the file start alike.
    settings_[key(data_.sk_output_group())] = 3;
    json::write_indented(setting_file(work_.path()), settings_);
    open();
    EXPECT_EQ(choice("m_choice_export_division")->GetCount(), 4u);
    EXPECT_EQ(choice("m_choice_export_division")->GetSelection(), 3);
    EXPECT_EQ(choice("m_choice_export_division")->GetString(3),
              wxString::FromUTF8("按可还原状态分类"));
    wxChoice* compression = choice("m_choice_png_compression");
    ASSERT_EQ(compression->GetCount(), 2u);
    EXPECT_EQ(compression->GetString(0), wxString::FromUTF8("较小文件（默认）"));
    EXPECT_EQ(compression->GetString(1), wxString::FromUTF8("较快导出"));
    EXPECT_EQ(compression->GetSelection(), 0);  // the file names none: the default
    press(dialog_, "m_sdbSizer1Apply");
    json::Json written = json::read_file(setting_file(work_.path()));
    EXPECT_EQ(written.at("output_group"), 3);
    EXPECT_FALSE(written.contains("png_compression"));  // the default is not written

    // The pointer is still good because Apply kept the same dialog. After the `Destroy()` further
    // down, the control has to be looked up again.
    compression->SetSelection(1);
    press(dialog_, "m_sdbSizer1OK");
    written = json::read_file(setting_file(work_.path()));
    EXPECT_EQ(written.at("png_compression"), "fast");
    EXPECT_EQ(dialog_->get_setting().at("png_compression"), "fast");

    // The next dialog shows what was written; back to the default, the file says so.
    settings_ = written;
    dialog_->Destroy();
    open();
    EXPECT_EQ(choice("m_choice_png_compression")->GetSelection(), 1);
    choice("m_choice_png_compression")->SetSelection(0);
    press(dialog_, "m_sdbSizer1OK");
    // Unlike at the first Apply, the file now names "fast", so the default has to be written out
    // as "small" to replace it.
    EXPECT_EQ(json::read_file(setting_file(work_.path())).at("png_compression"), "small");
}

TEST_F(SettingDialog, TheInterfaceLanguageIsStoredForTheNextStart) {
    open();
    wxChoice* language = choice("m_choice_ui_language");
    // Below the compression choice, in the right column.
    EXPECT_EQ(language->GetParent(), choice("m_choice_png_compression")->GetParent());
    // Positions are relative to the parent, so comparing them means something only because both
    // controls have the same one.
    EXPECT_GT(language->GetPosition().y, choice("m_choice_png_compression")->GetPosition().y);
    ASSERT_EQ(language->GetCount(), 3u);
    EXPECT_EQ(language->GetString(0), wxString::FromUTF8("跟随系统"));
    EXPECT_EQ(language->GetString(1), wxString::FromUTF8("中文"));
    EXPECT_EQ(language->GetString(2), wxS("English"));
    EXPECT_EQ(language->GetSelection(), 0);
    EXPECT_EQ(stored_language_choice(work_.path()), ui_language::Choice::automatic);

    // The order makes each case a real change from the entry shown before: 0 to 2, 2 to 1, 1 to 0.
    // Automatic comes last, when the file names another language and "auto" must replace it.
    const struct {
        int entry;
        const char* stored;
        ui_language::Choice choice;
    } cases[] = {{2, "en", ui_language::Choice::english},
                 {1, "zh_CN", ui_language::Choice::chinese},
                 {0, "auto", ui_language::Choice::automatic}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        choice("m_choice_ui_language")->SetSelection(c.entry);
        press(dialog_, "m_sdbSizer1OK");
        EXPECT_EQ(json::read_file(setting_file(work_.path())).at("ui_language"), c.stored);
        // What the window program reads before the toolkit starts, and the next dialog shows.
        EXPECT_EQ(stored_language_choice(work_.path()), c.choice);
        // The next dialog is built from what this one wrote; with the old map it would not show
        // the stored entry.
        settings_ = json::read_file(setting_file(work_.path()));
        dialog_->Destroy();
        open();
        EXPECT_EQ(choice("m_choice_ui_language")->GetSelection(), c.entry);
    }
}

TEST_F(SettingDialog, OtherPaintingsStoreTheirDerivedPatterns) {
    open();
    // Only the choice is touched; both patterns must follow from index 7 by themselves.
    choice("m_choice_inport_filter")->SetSelection(7);
    press(dialog_, "m_sdbSizer1OK");
    EXPECT_FALSE(dialog_->IsShown());
    const json::Json written = json::read_file(setting_file(work_.path()));
    EXPECT_EQ(written.at("input_filter"), 7);
    EXPECT_EQ(written.at("input_filter_tex"), GlobalData::tex_import_pattern(7));
    EXPECT_EQ(written.at("input_filter_mesh"), GlobalData::mesh_import_pattern(7));
    EXPECT_EQ(dialog_->get_setting(), written);
}

TEST_F(SettingDialog, ThePictureFillsItsArea) {
    open();
    auto* picture = find_control<wxStaticBitmap>(dialog_, "m_bitmap2");
    const wxBitmap bitmap = picture->GetBitmap();
    ASSERT_TRUE(bitmap.IsOk());
    // A missing picture leaves a bitmap at most one pixel wide (see the next test), so this size
    // shows that the file was loaded.
    EXPECT_GT(bitmap.GetWidth(), 16);
    EXPECT_GT(bitmap.GetHeight(), 16);
}

TEST_F(SettingDialog, AMissingPictureStillOpens) {
    // Removed before `open()`, so that the dialog meets the missing file while it is being set up.
    fs::remove(work_.assets() / "img.png");
    open();
    EXPECT_LE(find_control<wxStaticBitmap>(dialog_, "m_bitmap2")->GetBitmap().GetWidth(), 1);
    check("m_checkBox_skip_exist")->SetValue(true);
    press(dialog_, "m_sdbSizer1OK");
    EXPECT_EQ(json::read_file(setting_file(work_.path())).at("skip_exist"), true);
}

// A save that failed changes nothing that the next one compares with: pressed again once the
// cause is gone, it writes the change.
TEST_F(SettingDialog, AFailedWriteIsShownTheDialogStaysAndARetrySaves) {
    const fs::path file = setting_file(work_.path());
    const std::string saved = files::read_file(file);
    // A folder where the lock file or the file itself must go: the save must fail.
    for (const fs::path& blocked : {work_.assets() / ".setting.json.lock", file}) {
        SCOPED_TRACE(files::to_utf8(blocked));
        // The first round ends with `make_new_dir` true in the file. Putting the first text back
        // lets the second start from `settings_` again.
        files::write_atomic(file, saved);
        // A folder cannot be created where a file stands; removing a path that does not exist is
        // no error.
        fs::remove(blocked);
        fs::create_directory(blocked);
        open();
        check("m_checkBox_new_dir")->SetValue(true);
        wxString caption, message;
        wxTEST_DIALOG(press(dialog_, "m_sdbSizer1OK"),
                      ExpectMessageBox(wxID_OK, &caption, &message));
        EXPECT_EQ(caption.utf8_string(), "错误");
        EXPECT_NE(message.utf8_string().find(files::to_utf8(blocked)), std::string::npos);
        EXPECT_TRUE(dialog_->IsShown());
        // The dialog's own map has the change while the saved one does not. That difference is
        // what the retry writes.
        EXPECT_EQ(dialog_->get_setting().at("make_new_dir"), true);
        EXPECT_EQ(dialog_->saved_setting(), settings_);

        // In the second round this leaves no settings file at all, and the retry has to create it.
        fs::remove(blocked);
        press(dialog_, "m_sdbSizer1Apply");
        EXPECT_EQ(json::read_file(file).at("make_new_dir"), true);
        EXPECT_EQ(dialog_->saved_setting(), dialog_->get_setting());
        dialog_->Destroy();
        pump_events();
    }
}

// Two windows started on the same file: each one's OK keeps what the other saved, and the one
// that saved last shows it.
TEST_F(SettingDialog, TwoWindowsKeepEachOthersChanges) {
    open();
    // Both windows are built from the same map, so this one's copy predates the save made through
    // `dialog_`. Writing that copy back whole would undo the other's `use_cn`.
    kestrune::Setting other(nullptr, settings_, work_.path(), names_, desktop_);
    other.Show();
    other.InitDialog();
    check("m_checkBox_ex_cn")->SetValue(true);
    press(dialog_, "m_sdbSizer1OK");
    find_control<wxCheckBox>(&other, "m_checkBox_new_dir")->SetValue(true);
    press(&other, "m_sdbSizer1OK");

    const json::Json now = json::read_file(setting_file(work_.path()));
    EXPECT_EQ(now.at("use_cn"), true);
    EXPECT_EQ(now.at("make_new_dir"), true);
    EXPECT_EQ(other.get_setting(), now);
    // Nobody touched this box in the second window: its save took the value over from the file and
    // showed it.
    EXPECT_TRUE(find_control<wxCheckBox>(&other, "m_checkBox_ex_cn")->GetValue());
}

// A source that an earlier dialog added and that never reached the file (that dialog was
// cancelled) is a change the next save still makes.
TEST_F(SettingDialog, AnUnsavedSourceReachesTheFileAtTheNextSave) {
    const json::Json saved = settings_;
    settings_["local_data"] = json::parse(R"({"镜像": "http://127.0.0.1:1/n.json"})", "test");
    open();
    // The dialog takes the map it is built with as already saved. Without this call the added
    // source would not count as a change, so it has to come after `open()` and before Apply.
    dialog_->set_saved_setting(saved);
    press(dialog_, "m_sdbSizer1Apply");
    EXPECT_EQ(json::read_file(setting_file(work_.path())).at("local_data"),
              settings_.at("local_data"));
    EXPECT_EQ(dialog_->saved_setting(), dialog_->get_setting());
}

TEST_F(SettingDialog, TheNamesEditorsSaveSurvivesCancel) {
    open();
    // The hook answers in place of the editor's modal run, so the driver initialises the editor
    // itself. The entries after it answer the dialogs that follow, in order: here one message box,
    // with Yes.
    wxTEST_DIALOG(press(dialog_, "m_button_edit_names"), Drive<NamesEditFrame>([](auto* editor) {
                      editor->InitDialog();
                      find_control<wxTextCtrl>(editor, "m_textCtrl_new_key")->ChangeValue("b");
                      find_control<wxTextCtrl>(editor, "m_textCtrl_new_value")
                          ->ChangeValue(wxString::FromUTF8("乙"));
                      press(editor, "m_button_add");
                      editor->Close();
                      return wxID_CLOSE;
                  }),
                  ExpectMessageBox(wxID_YES));
    press(dialog_, "m_sdbSizer1Cancel");
    // The editor saved on its own, so cancelling the settings dialog takes nothing back: "a" from
    // `SetUp` and the new "b" are in the table and in its file.
    EXPECT_EQ(dialog_->get_names().find("b"), "乙");
    EXPECT_EQ(dialog_->get_names().size(), 2u);
    EXPECT_EQ(load_names(names_file(work_.path())), dialog_->get_names());
}

TEST_F(SettingDialog, ASourceAddedInTheUpdateDialogReachesTheMapAndTheFile) {
    open();
    // The add button asks for two texts, answered in order by the two `TypeText` entries: the
    // source's name, then its address. The update dialog is then left by its cancel button, and
    // the source must stay all the same.
    wxTEST_DIALOG(press(dialog_, "m_button_updata_names"), Drive<LocationUpdate>([](auto* update) {
                      update->InitDialog();
                      press(update, "m_bpButton_add");
                      press(update, "m_button_cancel");
                      return wxID_CANCEL;
                  }),
                  TypeText(wxString::FromUTF8("镜像")), TypeText("http://127.0.0.1:1/n.json"));
    const json::Json sources = json::parse(R"({"镜像": "http://127.0.0.1:1/n.json"})", "test");
    EXPECT_EQ(dialog_->get_setting().at("local_data"), sources);

    // The holder carries the edited list too, so the next save keeps it.
    press(dialog_, "m_sdbSizer1Apply");
    EXPECT_EQ(json::read_file(setting_file(work_.path())).at("local_data"), sources);
}

}  // namespace
}  // namespace kestrune::testing
