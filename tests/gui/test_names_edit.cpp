// The names editor: rows, adding and overwriting, importing from a file, saving on close.
#include <optional>

#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "dialog_driving.h"
#include "formats/json_text.h"
#include "frame_classes/dialogs/names_edit_frame.h"
#include "platform/files.h"
#include "structs_classes/data_files.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

// Drives a names editor window through its own controls and checks its rows, message boxes,
// resulting table and the file on disk. SetUp writes a two-entry table, keeps the file's bytes in
// saved_ and opens the window on that table. Tests then type, add or import, and close, with
// wxTEST_DIALOG answering the expected boxes. File chooser answers must be queued in desktop_
// before import() runs. Expected tables are built on copies, so names_ stays the starting point to
// compare with.
class NamesEdit : public ::testing::Test {
  protected:
    void SetUp() override {
        no_dialogs_.emplace();
        names_.set("a", "甲");
        names_.set("b", "乙");
        // The table as this window read it from its file.
        json::write_indented(names_file(work_.path()), names_.to_json());
        // Read back from disk rather than formatted again, so later comparisons are with the exact
        // bytes, line endings included.
        saved_ = files::read_file(names_file(work_.path()));
        open();
    }
    void TearDown() override {
        if (dialog_) dialog_->Destroy();
        // Destroy() only schedules a top-level window's deletion. Pumping events here lets it go
        // before work_ and desktop_, which it was given.
        pump_events();
    }

    void open() {
        dialog_ = new NamesEditFrame(nullptr, names_, work_.path(), desktop_);
        dialog_->Show();
        dialog_->InitDialog();
    }
    wxListBox* list() { return find_control<wxListBox>(dialog_, "m_listBox_name_exist"); }
    std::string row(unsigned i) { return list()->GetString(i).utf8_string(); }
    std::string field(const char* name) {
        return find_control<wxTextCtrl>(dialog_, name)->GetValue().utf8_string();
    }
    // ChangeValue, unlike SetValue, sends no text event. Both fields are replaced, and nothing
    // reaches the table until add().
    void type(const char* key, const char* value) {
        find_control<wxTextCtrl>(dialog_, "m_textCtrl_new_key")
            ->ChangeValue(wxString::FromUTF8(key));
        find_control<wxTextCtrl>(dialog_, "m_textCtrl_new_value")
            ->ChangeValue(wxString::FromUTF8(value));
    }
    void add() { press(dialog_, "m_button_add"); }
    void import() { press(dialog_, "m_bpButton_import_names"); }
    fs::path write_table(const char* name, const std::string& text) {
        const fs::path file = work_.path() / name;
        files::write_atomic(file, text);
        return file;
    }
    // Queues one answer for one chooser, so a test that imports twice must call this twice.
    void answer_chooser(const fs::path& file) {
        desktop_.open_file_answers.push_back(wxString::FromUTF8(files::to_utf8(file)));
    }

    // Optional so that it starts in SetUp. Declared first, it is destroyed after all the other
    // members.
    std::optional<ForbidDialogs> no_dialogs_;
    TempWorkPath work_;
    ScriptedDesktop desktop_;
    NamesTable names_;
    std::string saved_;
    // Becomes null when the window is deleted, so TearDown does not destroy a window that a test
    // has already disposed of.
    wxWeakRef<NamesEditFrame> dialog_;
};

TEST_F(NamesEdit, AddingAndOverwriting) {
    EXPECT_EQ(list()->GetCount(), 2u);
    EXPECT_EQ(row(0), "\"a\"->\"甲\"");

    type("c", "丙");
    add();
    // A new key goes to the end: after "a" and "b" it is row 2.
    EXPECT_EQ(row(2), "\"c\"->\"丙\"");
    EXPECT_EQ(field("m_textCtrl_new_key"), "");
    EXPECT_EQ(field("m_textCtrl_new_value"), "");

    wxString caption, message;
    type("a", "A");
    wxTEST_DIALOG(add(), ExpectMessageBox(wxID_NO, &caption, &message));
    EXPECT_EQ(message.utf8_string(), "【a】已经存在键组中，点击【确认】将会使用新值覆盖");
    EXPECT_EQ(caption.utf8_string(), "信息");
    // Answering No keeps the old value but still empties the key field, which is why the pair is
    // typed again below.
    EXPECT_EQ(dialog_->edit_group().find("a"), "甲");
    EXPECT_EQ(field("m_textCtrl_new_key"), "");

    type("a", "A");
    wxTEST_DIALOG(add(), ExpectMessageBox(wxID_YES));
    // Overwriting keeps the entry's place: "a" stays row 0 and the count stays 3.
    EXPECT_EQ(row(0), "\"a\"->\"A\"");
    EXPECT_EQ(list()->GetCount(), 3u);
    EXPECT_EQ(dialog_->edit_group().find("a"), "A");

    type("d", "");
    wxTEST_DIALOG(add(), ExpectMessageBox(wxID_OK, &caption, &message));
    EXPECT_EQ(message.utf8_string(), "键或值不能为空白！");
    EXPECT_EQ(caption.utf8_string(), "错误");
    // Refused input stays in the field for correction, unlike after a No.
    EXPECT_EQ(field("m_textCtrl_new_key"), "d");
    EXPECT_FALSE(dialog_->edit_group().contains("d"));

    wxTEST_DIALOG(press(dialog_, "m_listBox_name_exist", wxEVT_LISTBOX_DCLICK, 2),
                  ExpectMessageBox(wxID_OK, nullptr, &message));
    EXPECT_EQ(message.utf8_string(), "'c'->'丙'");
}

TEST_F(NamesEdit, AnsweringNoChangesNothingAndClosingAsksNothing) {
    type("b", "B");
    wxTEST_DIALOG(add(), ExpectMessageBox(wxID_NO));
    EXPECT_FALSE(dialog_->is_changed());
    // No box is expected, hence no wxTEST_DIALOG. Closing hides the window without deleting it, so
    // its table can still be read.
    dialog_->Close();
    EXPECT_FALSE(dialog_->IsShown());
    EXPECT_EQ(dialog_->get_names(), names_);
    EXPECT_EQ(files::read_file(names_file(work_.path())), saved_);
}

TEST_F(NamesEdit, ImportingTwiceCountsNewThenOverwritten) {
    const fs::path file = write_table("more.json", R"({"k1": "值一", "k2": "v2"})");
    answer_chooser(file);
    answer_chooser(file);
    wxString caption, message;
    wxTEST_DIALOG(import(), ExpectMessageBox(wxID_OK, &caption, &message));
    EXPECT_EQ(message.utf8_string(), "导入键值对文件成功！\n\t覆盖：0\n\t新增：2");
    EXPECT_EQ(caption.utf8_string(), "信息");
    // The same file again: both keys now exist, so they count as overwritten although their values
    // are equal. The list stays at 2 + 2 = 4 rows.
    wxTEST_DIALOG(import(), ExpectMessageBox(wxID_OK, nullptr, &message));
    EXPECT_EQ(message.utf8_string(), "导入键值对文件成功！\n\t覆盖：2\n\t新增：0");
    EXPECT_EQ(list()->GetCount(), 4u);
    EXPECT_TRUE(dialog_->is_changed());

    const ChooserRequest& request = desktop_.requests.at(0);
    EXPECT_EQ(request.message.utf8_string(), "加载键值对文件（json）");
    EXPECT_EQ(request.default_dir.utf8_string(), files::to_utf8(work_.assets()));
    EXPECT_EQ(request.default_name, "names.json");
    EXPECT_EQ(request.wildcard, "*json");

    // A row picked after the import shows the imported entry.
    list()->SetSelection(2);
    // SetSelection sends no event of its own, so the handler needs this one to fill the fields.
    press(dialog_, "m_listBox_name_exist", wxEVT_LISTBOX, 2);
    EXPECT_EQ(field("m_textCtrl_new_key"), "k1");
    EXPECT_EQ(field("m_textCtrl_new_value"), "值一");
}

TEST_F(NamesEdit, ANonStringValueStopsTheImportPartWay) {
    // "k1" is added and "a" overwritten before the number at "k3" stops the import; "k4" is never
    // reached. That leaves 2 + 1 = 3 rows.
    answer_chooser(write_table("bad.json", R"({"k1": "v1", "a": "新", "k3": 3, "k4": "v4"})"));
    wxString caption, message;
    wxTEST_DIALOG(import(), ExpectMessageBox(wxID_OK, &caption, &message));
    EXPECT_EQ(message.utf8_string(), "导入键值对文件出现错误！\n不可用文件");
    EXPECT_EQ(caption, wxMessageBoxCaptionStr);
    EXPECT_EQ(list()->GetCount(), 3u);
    EXPECT_EQ(row(0), "\"a\"->\"新\"");
    EXPECT_EQ(row(2), "\"k1\"->\"v1\"");
    EXPECT_FALSE(dialog_->edit_group().contains("k4"));

    // Nothing was accepted, so closing asks nothing and keeps the table.
    dialog_->Close();
    // The edited group holds "k1" by now, but get_names() still gives the table from before the
    // import.
    EXPECT_EQ(dialog_->get_names(), names_);
}

TEST_F(NamesEdit, CancellingTheChooserShowsNothing) {
    // An empty optional stands for a cancelled chooser. The request is still recorded, but no box
    // follows.
    desktop_.open_file_answers.push_back(std::nullopt);
    import();
    EXPECT_EQ(list()->GetCount(), 2u);
    EXPECT_EQ(desktop_.requests.size(), 1u);
}

TEST_F(NamesEdit, ClosingWithYesWritesTheIndentedTable) {
    type("c", "皮肤");
    add();
    wxString caption, message;
    wxTEST_DIALOG(dialog_->Close(), ExpectMessageBox(wxID_YES, &caption, &message));
    EXPECT_EQ(message.utf8_string(), "要应用这些变化吗？");
    EXPECT_EQ(caption.utf8_string(), "信息");
    EXPECT_FALSE(dialog_->IsShown());

    NamesTable expected = names_;
    expected.set("c", "皮肤");
    EXPECT_EQ(dialog_->get_names(), expected);
    std::string text = files::read_file(names_file(work_.path()));
    std::erase(text, '\r');  // Windows writes CR LF
    EXPECT_EQ(text, json::to_indented(expected.to_json()));
    EXPECT_NE(text.find("\"c\": \"\\u76ae\\u80a4\""), std::string::npos);
}

// names.json is a link to a file kept elsewhere, in which another window saved a name after
// this editor opened: the save keeps that name, and writes through the link.
TEST_F(NamesEdit, ClosingWithYesKeepsAnotherWindowsNamesAndTheLink) {
    const fs::path kept = work_.path() / "kept-names.json";
    json::write_indented(kept, json::parse(R"({"a": "甲", "b": "乙", "x": "另"})", "test"));
    // create_symlink fails on a path that exists, so the file from SetUp has to go first.
    fs::remove(names_file(work_.path()));
    std::error_code error;
    fs::create_symlink(kept, names_file(work_.path()), error);
    if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
    // Read back instead of reusing the requested bits, since a platform may not keep them exactly.
    const fs::perms permissions = fs::status(kept).permissions();

    type("c", "丙");
    add();
    wxTEST_DIALOG(dialog_->Close(), ExpectMessageBox(wxID_YES));

    NamesTable expected = names_;
    expected.set("x", "另");
    expected.set("c", "丙");
    EXPECT_EQ(dialog_->get_names(), expected);
    // A save that renamed a new file over this path would have replaced the link with a plain
    // file.
    EXPECT_TRUE(fs::is_symlink(names_file(work_.path())));
    EXPECT_EQ(load_names(kept), expected);
    EXPECT_EQ(fs::status(kept).permissions(), permissions);
}

// A save that failed changes nothing that the next one compares with: closed again once the
// cause is gone, the editor writes its change.
TEST_F(NamesEdit, AFailedWriteKeepsTheEditorOpenAndARetrySaves) {
    const fs::path file = names_file(work_.path());
    // A folder where the lock file or the file itself must go: the save must fail.
    for (const fs::path& blocked : {work_.assets() / ".names.json.lock", file}) {
        SCOPED_TRACE(files::to_utf8(blocked));
        // Undoes the previous round, whose retry saved "c" into the file.
        files::write_atomic(file, saved_);
        // The lock file may not exist yet; remove() then just returns false.
        fs::remove(blocked);
        fs::create_directory(blocked);
        open();
        type("c", "丙");
        add();
        wxString caption, message;
        // Two boxes in this order: the question whether to apply, then the error naming the
        // blocked path.
        wxTEST_DIALOG(dialog_->Close(), ExpectMessageBox(wxID_YES),
                      ExpectMessageBox(wxID_OK, &caption, &message));
        EXPECT_EQ(caption.utf8_string(), "错误");
        EXPECT_NE(message.utf8_string().find(files::to_utf8(blocked)), std::string::npos);
        EXPECT_TRUE(dialog_->IsShown());
        EXPECT_EQ(dialog_->get_names(), names_);

        fs::remove(blocked);
        // Nothing is typed again: the failed save left the change pending, so closing asks once
        // more. In the second round the file is absent and is created whole.
        wxTEST_DIALOG(dialog_->Close(), ExpectMessageBox(wxID_YES));
        NamesTable expected = names_;
        expected.set("c", "丙");
        EXPECT_EQ(load_names(file), expected);
        EXPECT_EQ(dialog_->get_names(), expected);
        dialog_->Destroy();
        pump_events();
    }
}

}  // namespace
}  // namespace kestrune::testing
