// The main window's export commands and its filter and search view.
#include <map>
#include <thread>

#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/srchctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include "dialog_driving.h"
#include "file_latch.h"
#include "frame_classes/dialogs/failure_list.h"
#include "frame_classes/main_frame.h"
#include "gui_test_support.h"
#include "image/png_codec.h"
#include "odd_paths.h"
#include "painting_fixture.h"
#include "platform/disk.h"
#include "platform/files.h"
#include "platform/os.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

// Answers the export chooser with an entry (or cancels with -1) and keeps its entries.
class ChooseExport : public wxExpectModalBase<wxSingleChoiceDialog, ChooseExport> {
  public:
    ChooseExport(int index, std::vector<std::string>* entries = nullptr)
        : index_(index), entries_(entries) {}

  protected:
    // The entries are read before the answer is given, so a cancelling chooser can still report
    // them. They are appended to the caller's vector, which must be cleared before it is used for
    // a second chooser.
    int OnInvoked(wxSingleChoiceDialog* dialog) const override {
        if (entries_) {
            for (wxWindow* child : dialog->GetChildren())
                if (auto* list = dynamic_cast<wxListBox*>(child))
                    for (unsigned i = 0; i < list->GetCount(); ++i)
                        entries_->push_back(list->GetString(i).utf8_string());
        }
        if (index_ < 0) return wxID_CANCEL;
        dialog->SetSelection(index_);
        return wxID_OK;
    }

  private:
    int index_;
    // Not owned and may be null. The hook is const, so the entries can leave it only through a
    // pointer.
    std::vector<std::string>* entries_;
};

// The window is not opened in SetUp(), because a test first prepares what start-up and import
// read: make_export() writes the paintings, then open() changes the settings, creates the window
// and drops the export folder on it. A test that skips make_export() starts with an empty list.
class MainFrameExport : public ::testing::Test {
  protected:
    void TearDown() override {
        // Null when the test has closed the window itself or open() got none.
        if (frame_) frame_->Destroy();
        pump_events();
    }

    // Writes `count` small paintings named by `names` into an export folder, plus textures
    // without meshes named by `textures_only`.
    void make_export(const std::vector<std::string>& names,
                     const std::vector<std::string>& textures_only = {}, int size = 48) {
        export_ = work_.path() / "export";
        std::uint32_t seed = 1;
        for (const auto& name : names) {
            fixtures::PaintingOptions options;
            options.width = size;
            options.height = size + 16;
            options.pieces = 6;
            // A new seed for each painting, counted from 1, so that the paintings of one folder
            // are not copies of each other.
            options.seed = seed++;
            const auto files =
                fixtures::write_painting(fixtures::make_painting(options), export_, name);
            // The fixture's reference result is not an input of the program, so it is removed
            // again and what stays are the files to import.
            fs::remove(files.expected);
        }
        for (const auto& name : textures_only)
            write_png(export_ / files::from_utf8(name + ".png"), Image::filled(8, 8, {1, 2, 3, 4}));
    }

    // The edit changes the settings file before the window is created, because start-up reads it.
    // Reading the whole file and writing it back keeps the keys that the test does not name.
    void open(const std::function<void(json::Json&)>& edit = {}) {
        if (edit) {
            auto settings = json::read_file(work_.assets() / "setting.json");
            edit(settings);
            json::write_indented(work_.assets() / "setting.json", settings);
        }
        frame_ = MainFrame::create(nullptr, work_.path(), desktop_);
        ASSERT_NE(frame_, nullptr);
        frame_->Show();
        // An empty path means that make_export() was not called, so there is nothing to drop.
        if (!export_.empty()) frame_->drop_files({files::to_utf8(export_)});
        // The tree belongs to the window, so this pointer is good only as long as frame_ is set.
        tree_ = dynamic_cast<wxTreeCtrl*>(wxWindow::FindWindowByName("m_treeCtrl_info", frame_));
    }

    // The event is processed before this returns, so the chooser opens and closes within the call.
    // That lets wxTEST_DIALOG wrap the call and lets tests check at once what a command does
    // without a worker.
    void press_export() {
        wxCommandEvent press(wxEVT_BUTTON);
        wxWindow::FindWindowByName("m_button_work", frame_)->ProcessWindowEvent(press);
    }
    void choose_filter(int position) {
        auto* choice =
            dynamic_cast<wxChoice*>(wxWindow::FindWindowByName("m_choice_filter", frame_));
        // Setting the selection from code sends no event, so the one a user's choice would cause
        // is made by hand, with the position in it.
        choice->SetSelection(position);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetInt(position);
        choice->ProcessWindowEvent(event);
    }
    void type_search(const char* text) {
        // SetValue() sends a text event, unlike ChangeValue(), so the search handler runs as it
        // does for typed text.
        dynamic_cast<wxSearchCtrl*>(wxWindow::FindWindowByName("m_searchCtrl1", frame_))
            ->SetValue(wxString::FromUTF8(text));
    }
    // Collects the texts of the root's direct children in the order of the tree, so a comparison
    // with a list checks order as well as content.
    std::vector<std::string> shown() {
        std::vector<std::string> texts;
        wxTreeItemIdValue cookie;
        for (auto child = tree_->GetFirstChild(frame_->root(), cookie); child.IsOk();
             child = tree_->GetNextChild(frame_->root(), cookie))
            texts.push_back(tree_->GetItemText(child).utf8_string());
        return texts;
    }
    // The text of the info label. Most tests follow an export through it, since it changes when
    // the worker's progress reaches the window.
    std::string status() {
        return static_cast<wxControl*>(wxWindow::FindWindowByName("m_staticText_info", frame_))
            ->GetLabelText()
            .utf8_string();
    }

    TempWorkPath work_;
    ScriptedDesktop desktop_;
    fs::path export_;
    wxWeakRef<MainFrame> frame_;
    wxTreeCtrl* tree_ = nullptr;
};

TEST_F(MainFrameExport, ChooserMarksWhatCannotBeUsed) {
    open();
    std::vector<std::string> entries;
    // With an empty list all four entries carry the mark. Choosing one is still possible and must
    // end in a message box instead of an export.
    wxTEST_DIALOG(press_export(), ChooseExport(0, &entries), ExpectMessageBox(wxID_OK));
    EXPECT_EQ(entries,
              (std::vector<std::string>{"导出全部可还原（不可用）", "拷贝全部不可还原（不可用）",
                                        "导出选择项（不可用）", "导出当前列表项（不可用）"}));
    wxString message;
    wxTEST_DIALOG(press_export(), ChooseExport(3), ExpectMessageBox(wxID_OK, nullptr, &message));
    EXPECT_EQ(message.utf8_string(), "不可用！！");
}

TEST_F(MainFrameExport, AFilterThatKeepsNothingMarksTheListExport) {
    make_export({"abc"}, {"tex_only"});
    open();
    // Position 3 keeps only names like abc_g, so neither abc nor tex_only passes and the shown
    // list is empty while the full list is not.
    choose_filter(3);
    EXPECT_TRUE(shown().empty());
    std::vector<std::string> entries;
    wxTEST_DIALOG(press_export(), ChooseExport(-1, &entries));
    // The first two entries stay usable because they work on the full list, which holds one
    // painting and one lone texture. Only the entries for the selection and the shown list are
    // marked.
    EXPECT_EQ(entries,
              (std::vector<std::string>{"导出全部可还原", "拷贝全部不可还原",
                                        "导出选择项（不可用）", "导出当前列表项（不可用）"}));
}

TEST_F(MainFrameExport, FilterAndSearchNarrowTogether) {
    make_export({"abc", "abc_g", "abc_h"});
    open();
    choose_filter(3);
    EXPECT_EQ(shown(), std::vector<std::string>{"abc_g"});
    // Position 7 shows all three names here, so whatever disappears next is hidden by the search
    // alone.
    choose_filter(7);
    EXPECT_EQ(shown().size(), 3u);
    // The letters need not be adjacent: "bh" is not a substring of abc_h, but b and h occur in it
    // in this order. abc and abc_g have no h.
    type_search("bh");
    EXPECT_EQ(shown(), std::vector<std::string>{"abc_h"});
    choose_filter(4);
    EXPECT_EQ(shown(), std::vector<std::string>{"abc_h"});
    // abc_g passes this filter but not the search, abc_h the search but not the filter, so nothing
    // is left.
    choose_filter(3);
    EXPECT_TRUE(shown().empty());
    choose_filter(0);  // lifts only the filter
    EXPECT_EQ(shown(), std::vector<std::string>{"abc_h"});
    type_search("");
    EXPECT_EQ(shown().size(), 3u);
    // Selection lookups follow what the tree shows.
    type_search("g");
    // The tree has been refilled several times by now, so the item id kept with the painting must
    // be the one from the latest filling for the selection to reach abc_g.
    tree_->SelectItem(to_item(frame_->painting_work()["abc_g"]->tree_ID));
    EXPECT_EQ(status(), "选择：abc_g");
}

TEST_F(MainFrameExport, BatchExportRunsToTheEndInTheBackground) {
    make_export({"a", "b_g"}, {"c"});
    // Group mode 2 sorts the results into subfolders by kind, and export_copy adds the texture
    // without a mesh to the batch. That makes three files: a and b_g in a subfolder each, c
    // directly in the folder.
    open([](json::Json& s) {
        s["output_group"] = 2;
        s["export_copy"] = true;
    });
    const fs::path out = work_.path() / "out";
    fs::create_directories(out);
    // The answer is queued before the button is pressed, because the folder chooser is asked
    // within that call.
    desktop_.folder_answers.push_back(wxString::FromUTF8(files::to_utf8(out)));
    wxTEST_DIALOG(press_export(), ChooseExport(0));
    EXPECT_TRUE(pump_until([&] { return status() == "完成，共3"; })) << status();
    EXPECT_TRUE(fs::exists(out / files::from_utf8("原皮") / "a.png"));
    EXPECT_TRUE(fs::exists(out / files::from_utf8("改造") / "b_g.png"));
    EXPECT_TRUE(fs::exists(out / "c.png"));
    // Waited for separately, as the folder may be opened only after the final text is set.
    EXPECT_TRUE(pump_until([&] { return desktop_.opened_folders.size() == 1; }));
    EXPECT_EQ(desktop_.opened_folders[0].utf8_string(), files::to_utf8(out));
}

TEST_F(MainFrameExport, ASecondExportStopsTheFirstAndClosingWaitsForAll) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("p" + std::to_string(i));
    // Paintings of 400 x 416 instead of the usual 48 x 64 take longer to write, which makes it
    // likely that the first export is still busy when the second one is asked for.
    make_export(names, {}, 400);
    open([](json::Json& s) { s["open_dir"] = false; });
    const fs::path first = work_.path() / "first", second = work_.path() / "second";
    fs::create_directories(first);
    fs::create_directories(second);

    frame_->export_all(files::to_utf8(first), frame_->painting_work());
    // Kept only to be compared. The worker behind it may be gone after the next call, so it must
    // not be dereferenced.
    RestoreThread* running = frame_->thread_main();
    frame_->export_all(files::to_utf8(second), frame_->painting_work());
    EXPECT_NE(frame_->thread_main(), running);
    EXPECT_TRUE(pump_until([&] { return status() == "完成，共12"; }, std::chrono::seconds(60)));
    int written = 0;
    // Every entry of the folder is counted, so 12 means that all paintings are there and that no
    // temporary file is left beside them.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(second)) ++written;
    EXPECT_EQ(written, 12);

    // Closing during an export asks first; stopping waits for the painting being written, then
    // the window goes: no temporary file stays.
    const fs::path third = work_.path() / "third";
    fs::create_directories(third);
    frame_->export_all(files::to_utf8(third), frame_->painting_work());
    wxTEST_DIALOG(frame_->Close(), ExpectMessageBox(wxID_YES));
    // Waiting for the weak reference to turn null is waiting for the worker too, since the window
    // goes only after it has stopped.
    EXPECT_TRUE(pump_until([&] { return !frame_; }, std::chrono::seconds(60)));
    for (const auto& entry : fs::directory_iterator(third))
        EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
}

TEST_F(MainFrameExport, ASecondExportWaitsForTheFirstWithoutBlockingTheWindow) {
    make_export({"p0", "p1", "p2"});
    // skip_exist makes the order visible in the result: the second export can skip p0 only if the
    // first had finished writing it before the second began.
    open([](json::Json& s) {
        s["open_dir"] = false;
        s["skip_exist"] = true;
    });
    const fs::path out = work_.path() / "out";
    fs::create_directories(out);
    // The first export is held on its first painting until the test lets it go.
    if (!FileLatch::available()) GTEST_SKIP() << "no named pipes in the file system here";
    FileLatch latch(export_ / "p0.png");
    frame_->export_all(files::to_utf8(out), frame_->painting_work());
    // Dereferenced further down, which is fine only while the latch keeps this worker from ending.
    RestoreThread* first = frame_->thread_main();
    // Past its stop checks: the painting it announces is the one it writes whatever comes.
    ASSERT_TRUE(pump_until([&] { return status() == "正在导出：0/3"; })) << status();

    // Left by an export that was killed; only the new export, once the first has ended, clears
    // the folder, so that no file being written is taken for a stale one.
    const fs::path stale = out / ".p9.png.0123456789abcdef.kestrune-tmp";
    files::write_atomic(stale, std::string_view("half"));

    frame_->export_all(files::to_utf8(out), frame_->painting_work());
    EXPECT_EQ(status(), "正在停止先前的导出，完成后开始新的导出……");
    ASSERT_NE(frame_->waiting_worker(), nullptr);
    // The new worker takes the main place at once, though it has not begun: it is the current and
    // the waiting one at the same time.
    EXPECT_EQ(frame_->waiting_worker(), frame_->thread_main());

    // The window goes on while the first export finishes its painting.
    bool fired = false;
    // The timer fires only if the event loop keeps turning, so it shows that the window does not
    // block on the first worker.
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { fired = true; });
    timer.StartOnce(50);
    EXPECT_TRUE(pump_until([&] { return fired; }));
    // Gives a second export that wrongly started early the time to show itself, by clearing the
    // stale file or changing the text.
    pump_events(std::chrono::milliseconds(100));
    EXPECT_TRUE(first->running());
    EXPECT_EQ(status(), "正在停止先前的导出，完成后开始新的导出……");
    EXPECT_TRUE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(out / "p0.png"));

    latch.release();
    // The first writes the painting it holds and stops; the second skips that one.
    EXPECT_TRUE(
        pump_until([&] { return status() == "完成，共2，跳过1个"; }, std::chrono::seconds(60)))
        << status();
    EXPECT_EQ(frame_->waiting_worker(), nullptr);
    EXPECT_FALSE(fs::exists(stale));
    for (const char* name : {"p0.png", "p1.png", "p2.png"})
        EXPECT_TRUE(fs::exists(out / name)) << name;
}

TEST_F(MainFrameExport, StoppingAnExportFinishesThePaintingBeingWrittenAndNothingElse) {
    make_export({"p0", "p1", "p2"});
    // Both settings are on so that the checks below mean something: a completed export would open
    // the folder and end the program, a stopped one must do neither.
    open([](json::Json& s) {
        s["open_dir"] = true;
        s["finish_exit"] = true;
    });
    const fs::path out = work_.path() / "out";
    fs::create_directories(out);
    if (!FileLatch::available()) GTEST_SKIP() << "no named pipes in the file system here";
    FileLatch latch(export_ / "p0.png");
    std::vector<std::string> entries;
    wxTEST_DIALOG(press_export(), ChooseExport(-1, &entries));
    EXPECT_EQ(entries.size(), 4u);  // nothing runs: nothing to stop

    frame_->export_all(files::to_utf8(out), frame_->painting_work());
    ASSERT_TRUE(pump_until([&] { return status() == "正在导出：0/3"; })) << status();
    // ChooseExport appends, so the four entries of the idle chooser must go before the next count.
    entries.clear();
    // Position 4 is the fifth entry, which is offered only while there is something to stop. The
    // latch keeps the export running while the chooser is open.
    wxTEST_DIALOG(press_export(), ChooseExport(4, &entries));
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries.back(), "停止导出");
    latch.release();
    // p0 was being written when the stop came and is completed, while p1 and p2 are never begun:
    // one done, two not exported.
    EXPECT_TRUE(pump_until([&] { return status() == "已停止导出：完成1个，未导出2个"; },
                           std::chrono::seconds(60)))
        << status();
    EXPECT_TRUE(fs::exists(out / "p0.png"));
    EXPECT_FALSE(fs::exists(out / "p1.png"));
    EXPECT_TRUE(desktop_.opened_folders.empty());
    EXPECT_EQ(desktop_.end_requests, 0);

    // Esc on the window does the same; without an export it does nothing.
    FileLatch again(export_ / "p1.png");
    const fs::path next = work_.path() / "next";
    fs::create_directories(next);
    frame_->export_all(files::to_utf8(next), frame_->painting_work());
    // The latch now holds p1, so p0 may or may not be written when the key arrives. That is why
    // this waits only for a running worker, and why just the start of the final text is compared
    // below.
    ASSERT_TRUE(pump_until([&] { return frame_->thread_main()->running(); }));
    // The key event is built by hand and sent straight to the window, so the test does not depend
    // on keyboard focus.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(frame_);
    frame_->ProcessWindowEvent(escape);
    again.release();
    EXPECT_TRUE(
        pump_until([&] { return status().starts_with("已停止导出："); }, std::chrono::seconds(60)))
        << status();
    EXPECT_EQ(desktop_.end_requests, 0);
    EXPECT_FALSE(frame_->exporting());
}

TEST_F(MainFrameExport, ClosingDuringAnExportAsksUnlessTheCloseCannotBeRefused) {
    make_export({"p0", "p1", "p2"});
    open([](json::Json& s) { s["open_dir"] = false; });
    const fs::path out = work_.path() / "out";
    fs::create_directories(out);
    if (!FileLatch::available()) GTEST_SKIP() << "no named pipes in the file system here";
    FileLatch latch(export_ / "p0.png");
    frame_->export_all(files::to_utf8(out), frame_->painting_work());
    ASSERT_TRUE(pump_until([&] { return status() == "正在导出：0/3"; })) << status();

    wxString caption, question;
    // Close() without force can be refused, so the window asks, and "No" must veto the close.
    wxTEST_DIALOG(frame_->Close(), ExpectMessageBox(wxID_NO, &caption, &question));
    EXPECT_EQ(question.utf8_string(), "导出尚未完成，确定要停止导出并退出吗？");
    // A deletion queued by mistake would run here, before the window is checked.
    pump_events();
    ASSERT_TRUE(frame_);  // "No" keeps the window and the export
    EXPECT_TRUE(frame_->exporting());
    EXPECT_EQ(desktop_.end_requests, 0);

    // The session ends: the window cannot refuse, so nothing is asked.
    latch.release();
    // Stays in force to the end of the test, so it also covers the time in which the window waits
    // for the worker.
    const ForbidDialogs no_dialogs;
    frame_->Close(true);
    EXPECT_TRUE(pump_until([&] { return !frame_; }, std::chrono::seconds(60)));
    EXPECT_EQ(desktop_.end_requests, 1);
    for (const auto& entry : fs::directory_iterator(out))
        EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
}

TEST_F(MainFrameExport, AnExportThatWroteNothingOpensNoFolder) {
    make_export({"p0", "p1"});
    open([](json::Json& s) { s["open_dir"] = true; });
    // The textures are spoiled only after open(), so both paintings are imported as good ones and
    // fail when the export reads them.
    for (const char* name : {"p0.png", "p1.png"})
        files::write_atomic(export_ / name, std::string("no png"));
    const fs::path out = work_.path() / "out";
    fs::create_directories(out);
    frame_->export_all(files::to_utf8(out), frame_->painting_work());
    ASSERT_TRUE(
        pump_until([&] { return status() == "完成，共0，失败2个"; }, std::chrono::seconds(60)))
        << status();
    // The folder would be opened around the time of the final text, so an unwanted opening gets a
    // moment to happen before the check.
    pump_events(std::chrono::milliseconds(200));
    EXPECT_TRUE(desktop_.opened_folders.empty());
}

TEST_F(MainFrameExport, TwoPaintingsOfOneNameAreTwoFiles) {
    make_export({"a", "b"});
    // Written before open(), because the names are read at start-up. With use_cn on and no
    // grouping, both paintings would be written to same.png; the second one gets " #2" added to
    // its name.
    json::write_indented(work_.assets() / "names.json",
                         json::Json::parse(R"({"a": "same", "b": "same"})"));
    open([](json::Json& s) {
        s["open_dir"] = false;
        s["use_cn"] = true;
        s["output_group"] = 0;
    });
    const fs::path out = work_.path() / "out";
    fs::create_directories(out);
    frame_->export_all(files::to_utf8(out), frame_->painting_work());
    ASSERT_TRUE(pump_until([&] { return status() == "完成，共2"; }, std::chrono::seconds(60)))
        << status();
    EXPECT_TRUE(fs::is_regular_file(out / "same.png"));
    EXPECT_TRUE(fs::is_regular_file(out / "same #2.png"));
}

TEST_F(MainFrameExport, ThePaintingsAnExportCouldNotWriteCanBeLookedAt) {
    make_export({"p0", "p1"});
    open([](json::Json& s) { s["open_dir"] = false; });
    // Spoiled after the import, so p1 is in the list and fails only in the export, while p0
    // succeeds.
    files::write_atomic(export_ / "p1.png", std::string("no png"));
    const fs::path out = work_.path() / "out";
    fs::create_directories(out);
    frame_->export_all(files::to_utf8(out), frame_->painting_work());
    ASSERT_TRUE(
        pump_until([&] { return status() == "完成，共1，失败1个"; }, std::chrono::seconds(60)))
        << status();

    std::vector<std::string> entries;
    std::string listed;
    // After an export with failures the fifth entry opens the failure list, at the place where a
    // running export has its stop command. Two dialogs follow each other here, so two expectations
    // are given in that order.
    wxTEST_DIALOG(press_export(), ChooseExport(4, &entries),
                  Drive<FailureList>([&](FailureList* list) {
                      auto* rows = find_control<wxListCtrl>(list, "m_listCtrl_failures");
                      // The text is filled only if the list has exactly one row. With any other
                      // count it stays empty and the check of its start fails.
                      if (rows && rows->GetItemCount() == 1)
                          listed = rows->GetItemText(0, 0).utf8_string() + " " +
                                   rows->GetItemText(0, 1).utf8_string();
                      return static_cast<int>(wxID_CLOSE);
                  }));
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries.back(), "查看失败项");
    EXPECT_TRUE(listed.starts_with("p1 ")) << listed;
    EXPECT_NE(listed.find("p1.png"), std::string::npos) << listed;
    const auto failures = frame_->last_export_failures();
    ASSERT_EQ(failures.size(), 1u);
    // The text form has one line for each failure: name, tab, message, line break.
    EXPECT_EQ(FailureList::as_text(failures), "p1\t" + failures[0].message + "\n");
}

TEST_F(MainFrameExport, AFolderThatCannotBeOpenedIsNamed) {
    make_export({"a"});
    open();
    // Set before the export, so that the attempt to open the folder at its end fails with this
    // reason.
    desktop_.open_failure = "xdg-open is not installed (package xdg-utils)";
    const fs::path out = work_.path() / "out";
    fs::create_directories(out);
    frame_->export_all(files::to_utf8(out), frame_->painting_work());
    // The scripted desktop records the request even though it fails, so the attempt itself can be
    // waited for.
    EXPECT_TRUE(pump_until([&] { return desktop_.opened_folders.size() == 1; }));
    // Both the export's result and why its folder did not open.
    EXPECT_EQ(status(), "完成，共1；无法打开文件夹：" + files::to_utf8(out) +
                            "（xdg-open is not installed (package xdg-utils)）");
}

TEST_F(MainFrameExport, ADropShowsEveryItemAndClearsTheFilterAndSearch) {
    make_export({"abc", "abc_g", "abc_h"});
    open();
    // Filter and search are both set, so that the drop has something to clear and only one of the
    // three items is shown before it.
    choose_filter(3);
    type_search("g");
    ASSERT_EQ(shown(), std::vector<std::string>{"abc_g"});

    const fs::path more = work_.path() / "more";
    fixtures::write_painting(fixtures::make_painting({}), more, "def");
    // Item nodes the drop deletes: only those shown before it, if the tree is drawn once.
    // The handler stays with the tree until it goes: it holds nothing of the test's.
    auto deleted = std::make_shared<std::vector<std::string>>();
    tree_->Bind(wxEVT_TREE_DELETE_ITEM,
                [deleted, tree = tree_, root = frame_->root()](wxTreeEvent& event) {
                    // Only the root's direct children are recorded, so the deletion of nodes below
                    // a painting does not disturb the count.
                    if (tree->GetItemParent(event.GetItem()) == root)
                        deleted->push_back(tree->GetItemText(event.GetItem()).utf8_string());
                    // Lets the other handlers of this event run as they would without the test.
                    event.Skip();
                });
    // Texture and mesh are dropped as two files but make one painting, hence one imported item in
    // the text at the end.
    ASSERT_TRUE(frame_->drop_files(
        {files::to_utf8(more / "def.png"), files::to_utf8(more / "def-mesh.obj")}));
    pump_events(std::chrono::milliseconds(100));
    // A second drawing would also delete the items put in by the first, so more names than abc_g
    // would be listed here.
    EXPECT_EQ(*deleted, std::vector<std::string>{"abc_g"});
    deleted->clear();
    EXPECT_EQ(shown(), (std::vector<std::string>{"abc", "abc_g", "abc_h", "def"}));
    auto* choice = dynamic_cast<wxChoice*>(wxWindow::FindWindowByName("m_choice_filter", frame_));
    auto* search = dynamic_cast<wxSearchCtrl*>(wxWindow::FindWindowByName("m_searchCtrl1", frame_));
    EXPECT_EQ(choice->GetSelection(), 0);
    EXPECT_TRUE(search->GetValue().empty());
    // The addresses are compared: without a filter or search the shown list is the full list
    // itself, not a copy with the same content.
    EXPECT_EQ(&frame_->shown_list(), &frame_->painting_work());
    EXPECT_EQ(status(), "已导入1项，0个文件不可用");
}

TEST_F(MainFrameExport, CopyAndSingleExport) {
    make_export({"a"}, {"c"});
    open([](json::Json& s) { s["open_dir"] = false; });
    const fs::path out = work_.path() / "copies";
    fs::create_directories(out);
    desktop_.folder_answers.push_back(wxString::FromUTF8(files::to_utf8(out)));
    // The copy is finished when the call returns, so the file is checked without pumping events.
    wxTEST_DIALOG(press_export(), ChooseExport(1));
    EXPECT_TRUE(fs::exists(out / "c.png"));

    // The single export works on the selected painting, so one must be selected before the command
    // is chosen.
    tree_->SelectItem(to_item(frame_->painting_work()["a"]->tree_ID));
    // The preview's text first, so that it cannot come after the export's.
    ASSERT_TRUE(pump_until([&] { return status().starts_with("可还原立绘预览"); })) << status();
    const fs::path single = work_.path() / "single.png";
    desktop_.save_file_answers.push_back(wxString::FromUTF8(files::to_utf8(single)));
    wxTEST_DIALOG(press_export(), ChooseExport(2));
    // Written on a worker, with the sign of work over the picture meanwhile.
    EXPECT_TRUE(pump_until([&] { return status() == "已导出：" + files::to_utf8(single); }))
        << status();
    EXPECT_TRUE(fs::exists(single));
    // Checked after the final text: by then the worker must be released and the sign hidden again,
    // so that the window is ready for the next export.
    EXPECT_FALSE(frame_->single_exporting());
    const auto* sign = wxWindow::FindWindowByName("m_staticText_export_busy", frame_);
    ASSERT_NE(sign, nullptr);
    EXPECT_FALSE(sign->IsShown());
    EXPECT_EQ(desktop_.requests.back().default_name, wxS("a.png"));
}

TEST_F(MainFrameExport, NoExportReplacesItsInputs) {
    make_export({"a", "b"}, {"c"});
    // With no grouping and no translated names the results are called a.png and b.png and lie
    // directly in the chosen folder, exactly where the textures are. Other values could lead the
    // export past its inputs and leave the refusal untested.
    open([](json::Json& s) {
        s["open_dir"] = false;
        s["output_group"] = 0;
        s["use_cn"] = false;
        s["finish_exit"] = false;
    });
    // The bytes of all files in the folder before the first command. Each of the three exports is
    // followed by a comparison with them, so a file changed or removed by any one is noticed right
    // after it.
    std::map<fs::path, std::string> inputs;
    for (const auto& entry : fs::directory_iterator(export_))
        inputs[entry.path()] = files::read_file(entry.path());
    const auto unchanged = [&] {
        for (const auto& [file, bytes] : inputs) EXPECT_EQ(files::read_file(file), bytes) << file;
    };
    const std::string refusal = "不能覆盖本次用到的输入文件：";

    // The batch export into the folder the paintings came from.
    desktop_.folder_answers.push_back(wxString::FromUTF8(files::to_utf8(export_)));
    wxTEST_DIALOG(press_export(), ChooseExport(0));
    ASSERT_TRUE(pump_until([&] { return !frame_->exporting(); }));
    // c has no mesh and is counted as not restorable, while a and b are refused because their
    // targets are their own textures: none done, one not restorable, two failed.
    EXPECT_TRUE(pump_until([&] { return status() == "完成，共0，不可还原1个，失败2个"; }))
        << status();
    const auto failures = frame_->last_export_failures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].message, refusal + files::to_utf8(export_ / "a.png"));
    unchanged();

    // The copy of the texture without a mesh onto itself.
    desktop_.folder_answers.push_back(wxString::FromUTF8(files::to_utf8(export_)));
    wxTEST_DIALOG(press_export(), ChooseExport(1));
    // This copy runs within the button press, so its result can be compared at once.
    EXPECT_EQ(status(),
              "拷贝完成，共0，失败1个；c拷贝失败：" + refusal + files::to_utf8(export_ / "c.png"));
    unchanged();

    // The single export over its own texture.
    tree_->SelectItem(to_item(frame_->painting_work()["a"]->tree_ID));
    // The preview writes to the same label, so it must be done before the export's message is
    // awaited.
    ASSERT_TRUE(pump_until([&] { return status().starts_with("可还原立绘预览"); })) << status();
    desktop_.save_file_answers.push_back(wxString::FromUTF8(files::to_utf8(export_ / "a.png")));
    wxTEST_DIALOG(press_export(), ChooseExport(2));
    EXPECT_TRUE(pump_until([&] { return status().find(refusal) != std::string::npos; }))
        << status();
    // The message may appear before the worker is released, so the end of the work is waited for
    // on its own before the files are compared.
    EXPECT_TRUE(pump_until([&] { return !frame_->single_exporting(); }));
    unchanged();
}

TEST_F(MainFrameExport, ACancelledChooserIsNoFinishedTaskAndLeavesTheProgramRunning) {
    make_export({"a"}, {"c"});
    open([](json::Json& s) {
        s["open_dir"] = false;
        s["finish_exit"] = true;
    });
    tree_->SelectItem(to_item(frame_->painting_work()["a"]->tree_ID));
    // An empty answer stands for a cancelled chooser.
    desktop_.folder_answers.push_back(std::nullopt);
    wxTEST_DIALOG(press_export(), ChooseExport(1));  // copy: its folder chooser cancelled
    desktop_.save_file_answers.push_back(std::nullopt);
    wxTEST_DIALOG(press_export(), ChooseExport(2));  // single export: its file chooser cancelled
    // Two requests show that both commands got as far as their chooser, so the missing end request
    // is due to the cancelling and not to a command that never began.
    EXPECT_EQ(desktop_.requests.size(), 2u);
    EXPECT_EQ(desktop_.end_requests, 0);

    // A command that ran still ends the program.
    const fs::path single = work_.path() / "single.png";
    desktop_.save_file_answers.push_back(wxString::FromUTF8(files::to_utf8(single)));
    wxTEST_DIALOG(press_export(), ChooseExport(2));
    // finish_exit has been on all along; only the command that ran to its end may act on it.
    EXPECT_TRUE(pump_until([&] { return desktop_.end_requests == 1; }));
    EXPECT_TRUE(fs::exists(single));
}

// The paths Windows users meet, dropped on the window and exported into a folder whose path is
// longer than 260 characters: a folder nested past 260 characters, files named like devices,
// folders whose names end in a dot or a space. Elsewhere these are ordinary names.
TEST_F(MainFrameExport, LongAndOddPathsAreImportedAndExported) {
    const fs::path in = work_.path() / "in";
    const std::vector<OddPath> cases = odd_paths(in);
    std::uint32_t seed = 0;
    for (const auto& c : cases) {
        // Small paintings are enough, as only the paths matter here. The seed grows with each one
        // so that their contents differ.
        const fixtures::Painting p =
            fixtures::make_painting({.width = 12, .height = 10, .pieces = 3, .seed = ++seed});
        files::make_folders(c.folder);
        write_png(c.folder / (c.name + ".png"), p.texture);
        files::write_atomic(c.folder / (c.name + "-mesh.obj"), std::string_view(p.mesh));
    }
    open([](json::Json& s) { s["open_dir"] = false; });
    frame_->drop_files({files::to_utf8(in)});
    // Counts the paintings that have both a texture and a mesh, so a pair lost on one of the odd
    // paths is noticed at the import and not only at the export.
    EXPECT_EQ(frame_->painting_work().build_able().size(), cases.size());

    const fs::path out = nested_past(work_.path() / "out", 272);
    files::make_folders(out);
    frame_->export_all(files::to_utf8(out), frame_->painting_work());
    // The number in this text is the length of the list from odd_paths(), so it has to change
    // together with that list.
    ASSERT_TRUE(pump_until([&] { return status() == "完成，共5"; }, std::chrono::seconds(60)))
        << status();
    for (const auto& c : cases) EXPECT_TRUE(files::is_file(out / c.exported)) << c.exported;
}

// An export folder that cannot be made is named, with the reason in the user's words.
TEST_F(MainFrameExport, AnExportFolderThatCannotBeMadeIsNamedWithItsReason) {
    make_export({"a"});
    open();
    // A plain file stands where the path needs a folder, so no folder can be made below it on any
    // system.
    files::write_atomic(work_.path() / "file", std::string_view("x"));
    const fs::path out = work_.path() / "file" / files::from_utf8("导出");
    desktop_.folder_answers.push_back(wxString::FromUTF8(files::to_utf8(out)));
    wxTEST_DIALOG(press_export(), ChooseExport(0));
    // The failure is reported within the button press, before any worker starts, so no waiting is
    // needed. The reason depends on the system: Windows reports a path that was not found, the
    // others a part of the path that is not a folder.
    EXPECT_EQ(status(), "出错了：无法创建文件夹：" + files::to_utf8(out) + "（" +
                            (os::windows ? "找不到指定的路径" : "路径中有一处不是文件夹") + "）");
}

}  // namespace
}  // namespace kestrune::testing
