// The main window: its controls, its size rules, start-up with broken data files, and exit.
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

#include "frame_classes/main_frame.h"
#include "frame_classes/picture/drag_out.h"
#include "gui_test_support.h"
#include "image/png_codec.h"
#include "platform/files.h"
#include "structs_classes/drop_order.h"

namespace kestrune::testing {
namespace {

// The window and its type are checked separately, so a failure tells a missing name from a control
// of another class. A miss gives a null pointer, and the dynamic_cast passes null on.
template <class T>
T* find(wxWindow* frame, const char* name) {
    auto* window = wxWindow::FindWindowByName(wxString::FromUTF8(name), frame);
    EXPECT_NE(window, nullptr) << name;
    auto* typed = dynamic_cast<T*>(window);
    EXPECT_NE(typed, nullptr) << name << " has the wrong type";
    return typed;
}

// Each test gets a real main window over its own temporary work path and a scripted desktop. The
// window is held weakly because the toolkit deletes it: the reference turns null by itself once
// the window is gone, which is how a test sees that a close went through.
class MainFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        frame_ = MainFrame::create(nullptr, work_.path(), desktop_);
        ASSERT_NE(frame_, nullptr);
        frame_->Show();
        pump_events();
    }
    // Destroy() on a top-level window only queues the deletion, so events are pumped once more
    // while the work path and the desktop, which the window was given, are still alive. A test
    // that closed the window itself leaves nothing to destroy here.
    void TearDown() override {
        if (frame_) frame_->Destroy();
        pump_events();
    }

    // Resizes the window and waits until the toolkit has laid it out.
    void resize_to(wxSize size) {
        frame_->SetSize(size);
        // A window manager may apply the new size later than SetSize() returns, so the size is
        // polled before the layout is measured.
        EXPECT_TRUE(pump_until([&] { return frame_->GetSize() == size; })) << size.x;
        frame_->Layout();
        pump_events();
    }

    TempWorkPath work_;
    ScriptedDesktop desktop_;
    wxWeakRef<MainFrame> frame_;
};

TEST_F(MainFrameTest, BuildsTheControlsWithTheirTextsAndStates) {
    EXPECT_EQ(frame_->GetTitle(), wxS("Kestrune"));
    EXPECT_EQ(frame_->GetMinSize(), wxSize(512, 288));

    auto* filter = find<wxChoice>(frame_, "m_choice_filter");
    const char* entries[] = {"全部",       "仅原始立绘",   "仅皮肤立绘",  "仅改造立绘",
                             "仅婚纱立绘", "仅幼女化立绘", "仅μ兵装立绘", "其他立绘"};
    // This one stops the test when it fails, because the loop below reads entries 0 to 7 by
    // position.
    ASSERT_EQ(filter->GetCount(), 8u);
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(filter->GetString(i), wxString::FromUTF8(entries[i]));
    EXPECT_EQ(filter->GetSelection(), 0);

    EXPECT_TRUE(find<wxSearchCtrl>(frame_, "m_searchCtrl1")->GetValue().empty());
    const std::pair<const char*, const char*> buttons[] = {{"m_button_work", "导出"},
                                                           {"m_button_change", "选择对应文件"},
                                                           {"m_button_setting", "设置"}};
    for (const auto& [name, label] : buttons) {
        auto* button = find<wxButton>(frame_, name);
        EXPECT_EQ(button->GetLabel(), wxString::FromUTF8(label));
        EXPECT_TRUE(button->IsEnabled());
    }
    auto* gauge = find<wxGauge>(frame_, "m_gauge_state");
    EXPECT_EQ(gauge->GetRange(), 100);
    EXPECT_EQ(gauge->GetValue(), 0);
    EXPECT_TRUE(find<wxStaticText>(frame_, "m_staticText_info")->GetLabel().empty());
    // These two lookups use only the checks inside find(): the controls must exist under these
    // names and have these types.
    find<wxScrolledWindow>(frame_, "m_scrolledWindow2");
    find<wxStaticBitmap>(frame_, "m_bitmap_show");

    auto* tree = find<wxTreeCtrl>(frame_, "m_treeCtrl_info");
    EXPECT_TRUE(tree->HasFlag(wxTR_HIDE_ROOT));
    EXPECT_FALSE(tree->HasFlag(wxTR_MULTIPLE));
#ifndef __WXMSW__
    // The native tree of Windows keeps no text for a hidden root.
    EXPECT_EQ(tree->GetItemText(frame_->root()), wxS("Velmora"));
#endif
    EXPECT_EQ(tree->GetChildrenCount(frame_->root()), 0u);
    EXPECT_EQ(frame_->GetStatusBar()->GetFieldsCount(), 1);
}

TEST_F(MainFrameTest, LeftPanelKeepsItsWidthAndTheWindowItsMinimum) {
    auto* panel = find<wxPanel>(frame_, "m_panel_left");
    // One size is wider than the next and the last is narrower, so the panel is measured after
    // growing and after shrinking.
    for (const wxSize size : {wxSize(1024, 576), wxSize(1500, 900), wxSize(700, 400)}) {
        resize_to(size);
        EXPECT_EQ(panel->GetSize().x, 325) << "window width " << size.x;
    }
    // resize_to() would not do here: it waits for exactly the size asked for, and 200 x 100 lies
    // below the minimum of 512 x 288, so that size must not be reached.
    frame_->SetSize(wxSize(200, 100));
    pump_events(std::chrono::milliseconds(200));
    EXPECT_GE(frame_->GetSize().x, 512);
    EXPECT_GE(frame_->GetSize().y, 288);
}

TEST_F(MainFrameTest, NoDropWhileAModalDialogIsOpenNorOfItsOwnDraggedOutPictures) {
    const auto texture = work_.path() / "b.png";
    write_png(texture, Image::filled(8, 8, {1, 2, 3, 255}));
    wxArrayString dropped;
    dropped.Add(wxString::FromUTF8(files::to_utf8(texture)));
    auto* drop =
        dynamic_cast<DragOrder*>(find<wxTreeCtrl>(frame_, "m_treeCtrl_info")->GetDropTarget());
    ASSERT_NE(drop, nullptr);

    wxDialog modal(frame_, wxID_ANY, wxS("modal"));
    bool refused = false;
    // ShowModal() returns only after EndModal(), so the checks are queued beforehand and run
    // inside the dialog's own event loop, while it is open. The result is carried out in a flag
    // and tested afterwards.
    modal.CallAfter([&] {
        refused = drop->OnDragOver(10, 10, wxDragCopy) == wxDragNone &&
                  !drop->OnDropFiles(10, 10, dropped);
        modal.EndModal(wxID_OK);
    });
    modal.ShowModal();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(frame_->painting_work().contains("b"));

    // The same file at the same position is taken once the dialog is closed, which shows that the
    // dialog caused the refusal and not the file.
    EXPECT_EQ(drop->OnDragOver(10, 10, wxDragCopy), wxDragCopy);
    EXPECT_TRUE(drop->OnDropFiles(10, 10, dropped));
    EXPECT_TRUE(frame_->painting_work().contains("b"));

    // A picture dragged out of the window comes back as a file of its own drag folder.
    const auto own = frame_->picture_actions().drag_folder()->next_drag_folder() / "c.png";
    // The picture is as valid as b.png above and differs only in its folder, so the refusal below
    // can come only from where it lies.
    write_png(own, Image::filled(8, 8, {1, 2, 3, 255}));
    EXPECT_FALSE(frame_->drop_files({files::to_utf8(own)}));
    EXPECT_FALSE(frame_->painting_work().contains("c"));
}

TEST_F(MainFrameTest, LoadsTheDataFilesOfTheWorkPath) {
    const auto names = json::read_file(work_.assets() / "names.json");
    // The names are compared through their JSON form, so an entry lost or changed while loading
    // shows up as a difference from the file.
    EXPECT_EQ(frame_->names().to_json(), names);
    EXPECT_EQ(frame_->setting_info(), json::read_file(work_.assets() / "setting.json"));
    EXPECT_EQ(frame_->work_path(), work_.path());
}

TEST_F(MainFrameTest, ClosingEndsTheProgramWithoutAsking) {
    frame_->Close();
    // Close() does not delete the window at once; the weak reference turns null when the queued
    // deletion has run.
    EXPECT_TRUE(pump_until([&] { return !frame_; }));
    EXPECT_EQ(desktop_.end_requests, 1);
}

TEST(MainFrameStart, BrokenDataFileGivesAnErrorAndNoWindow) {
    struct Case {
        const char* file;
        const char* content;  // nullptr: the file is missing
    };
    // Three ways to break a file: JSON cut off in the middle, no file, and well-formed JSON of the
    // wrong shape, such as a number in place of a name or an array in place of the settings.
    const Case cases[] = {
        {"names.json", "{\"a\": "},           {"names.json", nullptr},
        {"names.json", "{\"a\": 1}"},         {"setting.json", "[1, 2]"},
        {"setting.json", "{\"use_cn\": tru"}, {"setting.json", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.content ? c.content : " (missing)"));
        TempWorkPath work;
        if (c.content)
            work.write_asset(c.file, c.content);
        else
            std::filesystem::remove(work.assets() / c.file);
        ScriptedDesktop desktop;
        const size_t windows_before = wxTopLevelWindows.size();
        wxString caption, message;
        // A non-null start value, never dereferenced, so that the null check below proves that
        // create() returned null and not merely that nothing was assigned.
        MainFrame* frame = reinterpret_cast<MainFrame*>(1);
        wxTEST_DIALOG(frame = MainFrame::create(nullptr, work.path(), desktop),
                      ExpectMessageBox(wxID_OK, &caption, &message));
        EXPECT_EQ(frame, nullptr);
        EXPECT_EQ(caption, wxString::FromUTF8("错误"));
        EXPECT_TRUE(message.Contains(wxString::FromUTF8(c.file))) << message.utf8_string();
        pump_events();
        // Counted after pumping, since a half-built window would be deleted only when events run.
        EXPECT_EQ(wxTopLevelWindows.size(), windows_before);
    }
}

}  // namespace
}  // namespace kestrune::testing
