// The keyboard reaches what the mouse does, pressed through the X server under a window manager
// (CTest entry gui_tests_window_manager; skipped elsewhere): the rows' and the picture area's
// menus, Ctrl+C, Enter on a painting's row and Enter in a dialog.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

#include "dialog_driving.h"
#include "formats/json_text.h"
#include "frame_classes/dialogs/setting_frame.h"
#include "frame_classes/gui_bridge.h"
#include "frame_classes/main_frame.h"
#include "frame_classes/picture/painting_viewer.h"
#include "image/png_codec.h"
#include "platform/files.h"
#include "structs_classes/data_files.h"
#include "x_input.h"

namespace kestrune::testing {
namespace {

// Separators are left out, so the result lists just the entries the arrow keys can stop on, in
// menu order. GetItemLabelText() drops mnemonics and accelerators, so neither has to appear in the
// expected lists.
std::vector<std::string> entries(const wxMenu& menu) {
    std::vector<std::string> labels;
    for (const wxMenuItem* item : menu.GetMenuItems())
        if (!item->IsSeparator()) labels.push_back(item->GetItemLabelText().utf8_string());
    return labels;
}

// A closed top-level window stays in wxTopLevelWindows until wx deletes it during idle time, hence
// the check for windows already being deleted.
int viewers_open() {
    int count = 0;
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<PaintingViewer*>(window) && !window->IsBeingDeleted()) ++count;
    return count;
}

// Each test starts with one painting loaded, its row selected and the frame active. Keys pressed
// through the X server go to whatever window has the focus, so this state has to be reached before
// a test sends one.
class KeyboardOnly : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skipped SetUp() still gets its TearDown(), which then finds `frame_` empty; that is
        // why it is tested there.
        if (!std::getenv("KESTRUNE_WINDOW_MANAGER") || !x_input_available())
            GTEST_SKIP() << "needs a window manager (CTest entry gui_tests_window_manager)";
        const std::filesystem::path texture = work_.path() / "b.png";
        // The file's stem becomes the painting's name: "b.png" is looked up as "b" below and
        // appears as "b" in the copy message.
        write_png(texture, Image::filled(40, 30, {90, 120, 150, 255}));
        frame_ = MainFrame::create(nullptr, work_.path(), desktop_);
        ASSERT_TRUE(frame_);
        frame_->Show();
        ASSERT_TRUE(frame_->drop_files({files::to_utf8(texture)}));
        item_ = frame_->painting_work()["b"];
        ASSERT_TRUE(item_);
        tree_ = find_control<wxTreeCtrl>(frame_, "m_treeCtrl_info");
        area_ = find_control<wxScrolledWindow>(frame_, "m_scrolledWindow2");
        search_ = find_control<wxSearchCtrl>(frame_, "m_searchCtrl1");
        status_ = find_control<wxStaticText>(frame_, "m_staticText_info");
        tree_->SelectItem(to_item(item_->tree_ID));
        // Showing and selecting may take effect only after events have run, so both results are
        // awaited: the window manager has activated the frame, and the frame has taken the
        // selected row as its current painting.
        ASSERT_TRUE(pump_until([&] { return frame_->IsActive(); }));
        ASSERT_TRUE(pump_until([&] { return frame_->select_data() == item_; }));
    }
    // Destroy() on a top-level window only marks it for deletion; the final pump lets wx delete
    // the viewers and the frame while the work folder and the desktop still exist.
    void TearDown() override {
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<PaintingViewer*>(window)) window->Destroy();
        if (frame_) frame_->Destroy();
        pump_events();
    }

    std::string status() const { return status_->GetLabel().utf8_string(); }
    // Gives `window` the focus and waits until it has it.
    static void focus(wxWindow* window) {
        // The toolkit may move the focus later than this call, and a key sent before that would
        // reach the wrong control.
        window->SetFocus();
        EXPECT_TRUE(pump_until([&] { return window->HasFocus(); }));
    }

    TempWorkPath work_;
    ScriptedDesktop desktop_;
    // Becomes null by itself when wx deletes the frame, so it can be tested before use.
    wxWeakRef<MainFrame> frame_;
    std::shared_ptr<PerInfo> item_;
    // The frame owns these controls; the pointers are good only while it lives.
    wxTreeCtrl* tree_ = nullptr;
    wxScrolledWindow* area_ = nullptr;
    wxSearchCtrl* search_ = nullptr;
    wxStaticText* status_ = nullptr;
};

TEST_F(KeyboardOnly, MenuKeyAndShiftF10OpenTheMenusOfTheRowAndOfThePictureArea) {
    // The order matters as much as the texts: the first Down marks the first entry, so seven of
    // them reach "强制转换…" and two reach "复制图片". The label says False in both tree cases, because
    // the first leaves with Escape and the second records the labels before it toggles the state.
    const std::vector<std::string> row_entries = {"查看原图",
                                                  "复制图片",
                                                  "导出该项",
                                                  "将当前的组合独立",
                                                  "为当前立绘添加附加表情",
                                                  "进行Q版小人切割",
                                                  "强制转换为可还原状态【当前False】",
                                                  "仅进行立绘还原切割",
                                                  "删除该元素"};
    const std::vector<std::string> picture_entries = {"查看原图", "复制图片"};
    struct Case {
        const char* key;
        bool in_tree;
        std::vector<std::string> keys_in_menu;  // once it is open
    };
    // Escape closes the menu; the arrows and Enter choose "强制转换…" and "复制图片".
    const Case cases[] = {
        {"Menu", true, {"Escape"}},
        {"shift+F10", true, {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"}},
        {"Menu", false, {"Escape"}},
        {"shift+F10", false, {"Down", "Down", "Return"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.in_tree ? " in the tree" : " in the picture area"));
        // The state before the keys is kept because the entry toggles it: success is a changed
        // value, not a fixed one.
        const bool forced = item_->must_able();
        // Cleared so that a message left by an earlier case cannot satisfy the wait below.
        status_->SetLabel(wxEmptyString);
        std::vector<std::string> shown;
        // An open menu may hold the program in its own event loop until it closes, so the keys
        // that answer it are sent from a timer, which still fires there.
        wxTimer answer;
        answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            std::vector<std::string> args = {"key", "--clearmodifiers"};
            args.insert(args.end(), c.keys_in_menu.begin(), c.keys_in_menu.end());
            EXPECT_TRUE(xdotool(args));
        });
        // Records the first menu that opens and ignores later openings. The event arrives before
        // the menu is on the screen; the 300 ms give it time to appear and take the keyboard.
        auto opened = [&](wxMenuEvent& event) {
            event.Skip();
            if (!event.GetMenu() || !shown.empty()) return;
            shown = entries(*event.GetMenu());
            answer.StartOnce(300);
        };
        wxWindow* place = c.in_tree ? static_cast<wxWindow*>(tree_) : area_;
        place->Bind(wxEVT_MENU_OPEN, opened);
        focus(place);
        ASSERT_TRUE(xdotool({"key", "--clearmodifiers", c.key}));
        // A timer not yet started also reads as not running, so `shown` has to be filled as well
        // before this means that the keys were sent.
        EXPECT_TRUE(pump_until([&] { return !shown.empty() && !answer.IsRunning(); }));
        pump_events(std::chrono::milliseconds(300));
        // The handler refers to this round's locals and must be gone before they are. Unbind()
        // finds it by the same functor object, which is why the lambda has a name.
        place->Unbind(wxEVT_MENU_OPEN, opened);
        EXPECT_EQ(shown, c.in_tree ? row_entries : picture_entries);
        // Escape chooses nothing, so the cases that end with it have no effect to wait for.
        if (c.keys_in_menu.back() != "Return") continue;
        if (c.in_tree) {
            EXPECT_TRUE(pump_until([&] { return item_->must_able() != forced; }));
        } else {
            EXPECT_TRUE(pump_until([&] { return status().starts_with("已复制到剪贴板："); }))
                << status();
        }
        // The toggle rebuilt the item's rows: its own row is selected again for the next case.
        tree_->SelectItem(to_item(item_->tree_ID));
        pump_until([&] { return frame_->select_data() == item_; });
    }
}

TEST_F(KeyboardOnly, CtrlCCopiesThePaintingFromTheTreeAndThePictureAreaButNotTheSearchField) {
    struct Case {
        const char* where;
        wxWindow* window;
        bool copies;
    };
    const Case cases[] = {
        {"tree", tree_, true}, {"picture area", area_, true}, {"search field", search_, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        status_->SetLabel(wxEmptyString);
        focus(c.window);
        ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "ctrl+c"}));
        if (c.copies) {
            EXPECT_TRUE(pump_until([&] { return status() == "已复制到剪贴板：b"; })) << status();
        } else {
            // Something that should not happen cannot be awaited: the test gives it half a second,
            // then checks that no message came and that no copy is still under way.
            pump_events(std::chrono::milliseconds(500));
            EXPECT_EQ(status(), "");
            EXPECT_FALSE(frame_->picture_actions().copying());
        }
    }
}

TEST_F(KeyboardOnly, EnterOnAPaintingRowOpensTheViewer) {
    // SetUp() has already selected the painting's row, so Enter acts on it as soon as the tree has
    // the focus.
    focus(tree_);
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "Return"}));
    EXPECT_TRUE(pump_until([] { return viewers_open() == 1; }));
}

TEST_F(KeyboardOnly, EnterConfirmsTheSettingsDialogWhereverTheFocusIs) {
    // The starting value is read from the file, so the test expects the opposite of whatever is
    // stored there.
    const json::Json before = json::read_file(setting_file(work_.path()));
    const bool skip = before.at("skip_exist").get<bool>();
    json::Json settings = before;
    NamesTable names;
    Setting dialog(frame_, settings, work_.path(), names, desktop_);
    bool typed = false;
    // ShowModal() does not return until the dialog ends, so the keys are queued beforehand and
    // sent from inside the modal loop, once the dialog is active and the box has the focus.
    dialog.CallAfter([&] {
        pump_until([&] { return dialog.IsActive(); });
        auto* box = find_control<wxCheckBox>(&dialog, "m_checkBox_skip_exist");
        box->SetFocus();
        pump_until([&] { return box->HasFocus(); });
        // Space ticks the box; Enter then confirms the dialog.
        typed = xdotool({"key", "--clearmodifiers", "space", "Return"});
    });
    // If Enter does not end the dialog, this does after 20 seconds, and the different return code
    // fails the test instead of leaving it hanging.
    wxTimer give_up;
    give_up.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { dialog.EndModal(wxID_ABORT); });
    give_up.StartOnce(20000);
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(typed);
    // Reading the file again shows that Space reached the box and that Enter saved the change, not
    // merely closed the dialog.
    EXPECT_EQ(json::read_file(setting_file(work_.path())).at("skip_exist").get<bool>(), !skip);
}

}  // namespace
}  // namespace kestrune::testing
