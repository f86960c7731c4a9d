// The atlas dialog's saving: one piece through the save chooser, all pieces into a folder with
// cleaned, distinct names, and pieces that cannot be written.
#include <wx/dirdlg.h>
#include <wx/filedlg.h>

#include "test_atlas_spilt_fixture.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

// The tests cut a small atlas from the fixture's texture, script the answer the chooser will give,
// trigger the save through a double click or the save button, then read the PNG back and compare
// it with the piece the dialog holds. The dialog must be open before anything else here is used,
// since the helpers work on it. Answers have to be scripted before the action that asks for them.
class AtlasSpiltSave : public AtlasSpiltTest {
  protected:
    // Opens the dialog and cuts with these records.
    void cut(const std::vector<AtlasRecord>& records) {
        open();
        drop({write_atlas("s.atlas", atlas_text(records))});
        // A fatal assertion leaves only this helper; the calling test still runs on.
        ASSERT_EQ(dialog_->items().size(), records.size());
    }
    // Looks a piece up by its name in the atlas, not by its cleaned file name, so "a/b" and "a-b"
    // stay apart. An unknown name throws, which fails the test.
    const Image& piece(const std::string& name) {
        for (const auto& [n, image] : dialog_->items())
            if (n == name) return image;
        throw std::runtime_error("no piece " + name);
    }
    void save_all_into(const fs::path& folder) {
        desktop_.folder_answers = {wx_path(folder)};
        press(dialog_, "m_sdbSizer2Save");
    }
    static std::vector<std::string> files_in(const fs::path& folder) {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder))
            out.push_back(files::to_utf8(entry.path().filename()));
        // Directory iteration has no specified order, so the names are sorted before they are
        // compared.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(AtlasSpiltSave, SaveItemWritesThePieceWhereChosen) {
    cut({{"a/b", false, 0, 0, 5, 4}, {"hand", true, 8, 2, 6, 3}});
    const fs::path target = work_.path() / "picked.png";
    desktop_.save_file_answers = {wx_path(target)};
    select(1, wxEVT_LISTBOX_DCLICK);
    ASSERT_EQ(desktop_.requests.size(), 1u);
    const ChooserRequest& request = desktop_.requests[0];
    EXPECT_EQ(request.message.utf8_string(), "保存组件\u201chand\u201d");
    EXPECT_TRUE(request.default_dir.empty());
    EXPECT_EQ(request.default_name, wxS("hand.png"));
    EXPECT_EQ(request.wildcard, wxS("*.png"));
    EXPECT_EQ(request.style, wxFD_CHANGE_DIR | wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(read_png(target), piece("hand"));

    // The proposed name is cleaned as "save all" cleans it.
    desktop_.save_file_answers = {std::nullopt};
    // With no path as its answer the chooser counts as cancelled, yet the request is still
    // recorded, so the proposed name can be read from the last one.
    select(0, wxEVT_LISTBOX_DCLICK);
    EXPECT_EQ(desktop_.requests.back().default_name, wxS("a-b.png"));
}

TEST_F(AtlasSpiltSave, FailedSaveItemTellsWhichPieceAndWhy) {
    cut({{"hand", false, 0, 0, 5, 4}});
    // A path through a regular file cannot be written.
    desktop_.save_file_answers = {wx_path(dir_ / "sheet.png" / "hand.png")};
    wxString caption, message;
    // The box's texts are copied out while it is answered, and checked once the save has returned.
    wxTEST_DIALOG(select(0, wxEVT_LISTBOX_DCLICK), ExpectMessageBox(wxID_OK, &caption, &message));
    EXPECT_EQ(caption.utf8_string(), "错误");
    EXPECT_NE(message.utf8_string().find("\u201chand\u201d"), std::string::npos) << message;
    EXPECT_NE(message.utf8_string().find("sheet.png"), std::string::npos) << message;
}

TEST_F(AtlasSpiltSave, SaveAllBeforeAnyCutMakesTheFolderOnly) {
    open();
    const fs::path folder = work_.path() / "out" / "deeper";
    save_all_into(folder);
    ASSERT_EQ(desktop_.requests.size(), 1u);
    EXPECT_EQ(desktop_.requests[0].message.utf8_string(), "保存组件\u201c英雄\u201d");
    EXPECT_TRUE(desktop_.requests[0].default_dir.empty());
    EXPECT_EQ(desktop_.requests[0].style,
              wxDD_CHANGE_DIR | wxDD_DIR_MUST_EXIST | wxDD_NEW_DIR_BUTTON);
    // Neither "out" nor "deeper" existed, so saving must have created both levels. Listing a
    // folder that is absent would throw, hence the fatal check first.
    ASSERT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(files_in(folder).empty());
    EXPECT_EQ(status(), "完成导出，导出文件夹：" + files::to_utf8(folder));
}

TEST_F(AtlasSpiltSave, SaveAllCleansNamesAndKeepsThoseThatCleanAlike) {
    cut({{"a/b:c", false, 0, 0, 5, 4}, {"a/b", true, 6, 0, 3, 7}, {"a-b", false, 20, 20, 8, 8}});
    const fs::path folder = work_.path() / "out";
    save_all_into(folder);
    // Slash and colon each become a dash. "a/b" comes first and takes "a-b.png", so the later
    // "a-b" gets " #2" although its own name needed no cleaning. In the sorted list the space
    // comes before the dash, and the dash before the dot.
    EXPECT_EQ(files_in(folder), (std::vector<std::string>{"a-b #2.png", "a-b-c.png", "a-b.png"}));
    EXPECT_EQ(read_png(folder / "a-b-c.png"), piece("a/b:c"));
    EXPECT_EQ(read_png(folder / "a-b.png"), piece("a/b"));
    EXPECT_EQ(read_png(folder / "a-b #2.png"), piece("a-b"));
    const std::string done = "完成导出，导出文件夹：" + files::to_utf8(folder);
    EXPECT_EQ(status().rfind(done, 0), 0u) << status();
    // Two names were cleaned but only one piece was numbered, and the count of 1 is for the
    // latter.
    EXPECT_NE(status().find("1个组件"), std::string::npos) << status();
}

TEST_F(AtlasSpiltSave, SaveAllStopsAtAPieceThatCannotBeWritten) {
    cut({{"one", false, 0, 0, 4, 4}, {"two", false, 4, 0, 4, 4}, {"three", false, 8, 0, 4, 4}});
    const fs::path folder = work_.path() / "out";
    fs::create_directories(folder / "two.png");  // a folder where the file should go
    const std::string before = status();
    wxString caption, message;
    wxTEST_DIALOG(save_all_into(folder), ExpectMessageBox(wxID_OK, &caption, &message));
    EXPECT_EQ(caption.utf8_string(), "错误");
    EXPECT_NE(message.utf8_string().find("\u201ctwo\u201d"), std::string::npos) << message;
    // Pieces are written in list order: "one" is already on disk and stays there, "two" fails, and
    // "three" is never reached.
    EXPECT_EQ(read_png(folder / "one.png"), piece("one"));
    EXPECT_FALSE(fs::exists(folder / "three.png"));
    // The status remains the one left by the cut, so a stopped export does not report completion.
    EXPECT_EQ(status(), before);
}

TEST_F(AtlasSpiltSave, SaveAllLeavesOutAPieceThatWouldReplaceTheTexture) {
    cut({{"sheet", false, 0, 0, 4, 4}, {"other", false, 4, 0, 4, 4}});
    const std::string texture_bytes = files::read_file(dir_ / "sheet.png");
    save_all_into(dir_);  // the texture's own folder: "sheet.png" is the texture
    // Bytes are compared rather than pixels, so even re-encoding the same picture would show.
    EXPECT_EQ(files::read_file(dir_ / "sheet.png"), texture_bytes);
    // Leaving a piece out does not end the run, unlike a failed write: "sheet" comes first and
    // "other" is still saved.
    EXPECT_EQ(read_png(dir_ / "other.png"), piece("other"));
    const std::string said =
        "1个组件未保存，不能覆盖本次用到的输入文件：" + files::to_utf8(dir_ / "sheet.png");
    EXPECT_NE(status().find(said), std::string::npos) << status();
}

}  // namespace
}  // namespace kestrune::testing
