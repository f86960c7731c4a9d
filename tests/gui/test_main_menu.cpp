// The main window's menu bar: its commands reach the choosers, the import, the export, the
// settings and the about box; every command has a mnemonic (in both catalogs) and the usual ones
// a shortcut; the choosers start where the last one left off; the empty window says how to start.
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

#include "dialog_driving.h"
#include "frame_classes/dialogs/setting_frame.h"
#include "frame_classes/main_frame.h"
#include "frame_classes/widgets/choice_dialog.h"
#include "kestrune_version.h"
#include "platform/app_dirs.h"
#include "platform/files.h"
#include "structs_classes/drop_order.h"
#include "x_input.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

// Goes through UTF-8 both ways, so names such as "立绘 导出" come out the same whatever the locale of
// the machine.
wxString wx_path(const fs::path& path) {
    return wxString::FromUTF8(files::to_utf8(path));
}

// Creates missing parent folders first, since an ofstream does not. The content is one letter, not
// a real picture or mesh, so tests built on these files can check names, paths and tree entries
// but not previews.
void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// Every node under `node`, one line each, indented by depth.
void dump(const wxTreeCtrl& tree, wxTreeItemId node, int depth, std::string& out) {
    // Each level of the recursion needs a cookie of its own: it holds the place among the
    // siblings, and GetNextChild must get the one GetFirstChild filled.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(node, cookie); child.IsOk();
         child = tree.GetNextChild(node, cookie)) {
        out += std::string(2 * depth, ' ') + tree.GetItemText(child).utf8_string() + "\n";
        dump(tree, child, depth + 1, out);
    }
}

// The root's own text is not included; its children start at depth 0. Two frames can thus be
// compared as plain strings, order and nesting included. A frame without the tree control gives an
// empty text.
std::string tree_text(MainFrame& frame) {
    std::string out;
    auto* tree = find_control<wxTreeCtrl>(&frame, "m_treeCtrl_info");
    if (tree) dump(*tree, frame.root(), 0, out);
    return out;
}

// The menu item whose shortcut is the key with these modifiers, if any.
wxMenuItem* item_with_shortcut(wxMenuBar& bar, int flags, int key) {
    for (std::size_t m = 0; m < bar.GetMenuCount(); ++m)
        for (wxMenuItem* item : bar.GetMenu(m)->GetMenuItems()) {
            // GetAccel hands over a new object, or null for an item without a shortcut, so the
            // caller has to own and free it.
            const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
            // The flags must match exactly: a search for Ctrl+O does not stop at Ctrl+Shift+O,
            // which has the same key code.
            if (accel && accel->GetFlags() == flags && accel->GetKeyCode() == key) return item;
        }
    return nullptr;
}

// Each test gets a fresh window, a work folder of its own and a desktop whose chooser answers are
// queued beforehand. A test pushes its answer first, then runs the command, then reads what was
// asked from desktop_.requests.
class MainMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        frame_ = MainFrame::create(nullptr, work_.path(), desktop_);
        ASSERT_NE(frame_, nullptr);
        frame_->Show();
        pump_events();
        // A folder as users have them: paintings beside their meshes, a subfolder, a sprite
        // sheet that is left out, and a file of neither kind.
        for (const char* name : {"a.png", "a-mesh.obj", "sub/b.png", "sub/b-mesh.obj",
                                 "UISprite #1.png", "c-mesh.obj", "notes.txt"})
            touch(folder() / files::from_utf8(name));
    }
    // The weak reference is null when SetUp failed or the test itself closed the window, as the
    // quit test does. Destroy only schedules the deletion of a top-level window, so the events are
    // pumped while desktop_ and work_ still exist.
    void TearDown() override {
        if (frame_) frame_->Destroy();
        pump_events();
    }
    // The name holds a space and characters outside ASCII, so every test that uses the folder also
    // exercises the path conversions.
    fs::path folder() const { return work_.path() / "立绘 导出"; }

    // Runs the menu command the shortcut stands for, as the accelerator does.
    void shortcut(int flags, int key) {
        wxMenuItem* item = item_with_shortcut(*frame_->GetMenuBar(), flags, key);
        // A fatal failure here leaves only this helper; the calling test runs on and fails at its
        // own checks.
        ASSERT_NE(item, nullptr) << key;
        EXPECT_TRUE(frame_->ProcessCommand(item->GetId()));
    }

    // Members are destroyed in reverse order, so the work folder outlives the desktop and the
    // window reference declared after it.
    TempWorkPath work_;
    ScriptedDesktop desktop_;
    wxWeakRef<MainFrame> frame_;
};

// Imports the same folder twice, through the menu in one window and through the tree's drop target
// in another, and then compares the two windows with each other rather than with fixed texts.
TEST_F(MainMenuTest, CtrlOImportsTheChosenFolderAsADropOfItDoes) {
    desktop_.folder_answers.push_back(wx_path(folder()));
    shortcut(wxACCEL_CTRL, 'O');
    ASSERT_EQ(desktop_.requests.size(), 1u);
    EXPECT_EQ(desktop_.requests[0].message, wxString::FromUTF8("打开文件夹"));

    ScriptedDesktop other_desktop;
    // The second window has its own desktop, so nothing it asks for mixes with the requests
    // counted for the first.
    wxWeakRef<MainFrame> dropped = MainFrame::create(nullptr, work_.path(), other_desktop);
    ASSERT_TRUE(dropped);
    wxArrayString paths;
    paths.Add(wx_path(folder()));
    auto* tree = find_control<wxTreeCtrl>(dropped, "m_treeCtrl_info");
    ASSERT_TRUE(dynamic_cast<DragOrder*>(tree->GetDropTarget())->OnDropFiles(1, 1, paths));

    // The seven files make three items: "a" and "b" from a painting and its mesh, "c" from a mesh
    // alone. The sprite sheet and notes.txt add none.
    EXPECT_EQ(frame_->painting_work().size(), 3u);
    EXPECT_EQ(tree_text(*frame_), tree_text(*dropped));
    for (const char* key : {"a", "b", "c"}) {
        ASSERT_TRUE(frame_->painting_work().contains(key)) << key;
        EXPECT_EQ(frame_->painting_work()[key]->tex_path(),
                  dropped->painting_work()[key]->tex_path());
        EXPECT_EQ(frame_->painting_work()[key]->mesh_path(),
                  dropped->painting_work()[key]->mesh_path());
    }
    EXPECT_EQ(find_control<wxStaticText>(frame_, "m_staticText_info")->GetLabel(),
              find_control<wxStaticText>(dropped, "m_staticText_info")->GetLabel());
    // TearDown knows only frame_, so this window has to go here, before other_desktop leaves the
    // scope.
    dropped->Destroy();
    pump_events();
}

// The steps build on each other: every chooser's starting folder comes from the import before it,
// so their order matters.
TEST_F(MainMenuTest, TheImportChoosersStartWhereTheLastImportStarted) {
    // Without a known home folder both sides of the comparison below are an empty path.
    const fs::path home = app_dirs::home_folder().value_or(fs::path());
    // Nothing remembered yet: the home folder. A cancelled chooser imports nothing.
    desktop_.folder_answers.push_back(std::nullopt);
    frame_->open_folder_command();
    EXPECT_EQ(desktop_.requests.back().default_dir, wx_path(home));
    EXPECT_TRUE(frame_->painting_work().empty());

    // After a folder: beside it, in the folder it was picked from.
    desktop_.folder_answers.push_back(wx_path(folder() / "sub"));
    frame_->open_folder_command();
    // Only "sub" was picked, so "b" is imported and "a", one level up, is not.
    EXPECT_TRUE(frame_->painting_work().contains("b"));
    EXPECT_FALSE(frame_->painting_work().contains("a"));
    desktop_.open_files_answers.push_back(
        std::vector<wxString>{wx_path(folder() / "a.png"), wx_path(folder() / "a-mesh.obj"),
                              wx_path(folder() / "UISprite #1.png")});
    shortcut(wxACCEL_CTRL | wxACCEL_SHIFT, 'O');
    const ChooserRequest& files_request = desktop_.requests.back();
    // "sub" was the folder imported, so the chooser opens in its parent, where "sub" can be seen
    // and picked again.
    EXPECT_EQ(files_request.default_dir, wx_path(folder()));
    EXPECT_TRUE(files_request.style & wxFD_MULTIPLE);
    EXPECT_EQ(frame_->painting_work().size(), 2u);  // the sprite sheet is left out as in a drop
    ASSERT_TRUE(frame_->painting_work().contains("a"));
    EXPECT_EQ(frame_->painting_work()["a"]->mesh_path(), files::to_utf8(folder() / "a-mesh.obj"));

    // After files: in their folder; and so in the next window too.
    ScriptedDesktop other_desktop;
    // Created on the same work path, which is how it can know the folder the first window used.
    wxWeakRef<MainFrame> other = MainFrame::create(nullptr, work_.path(), other_desktop);
    ASSERT_TRUE(other);
    other_desktop.folder_answers.push_back(std::nullopt);
    other->open_folder_command();
    EXPECT_EQ(other_desktop.requests.back().default_dir, wx_path(folder()));
    other->Destroy();
    pump_events();
    EXPECT_TRUE(fs::is_regular_file(work_.assets() / "state.json"));
}

TEST_F(MainMenuTest, TheExportChoosersStartInTheLastExportFolder) {
    const fs::path out = work_.path() / "导出到";
    fs::create_directories(out);
    desktop_.folder_answers.push_back(wx_path(out));
    // As no item was imported, nothing is written to the folder. It stays empty, which fs::remove
    // below needs to delete it.
    frame_->copy_file();  // nothing to copy; the chooser is what counts here
    desktop_.folder_answers.push_back(std::nullopt);
    frame_->copy_file();
    ASSERT_EQ(desktop_.requests.size(), 2u);
    // Unlike the import choosers, which start beside the folder picked last, this one starts in
    // that folder itself.
    EXPECT_EQ(desktop_.requests[1].default_dir, wx_path(out));

    // A folder removed since is no place to start: the home folder is.
    fs::remove(out);
    desktop_.folder_answers.push_back(std::nullopt);
    frame_->copy_file();
    EXPECT_EQ(desktop_.requests.back().default_dir,
              wx_path(app_dirs::home_folder().value_or(fs::path())));
}

TEST_F(MainMenuTest, EveryCommandHasAMnemonicAndTheUsualOnesTheirShortcuts) {
    wxMenuBar* bar = frame_->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 2u);
    EXPECT_EQ(bar->GetMenuLabel(0), wxString::FromUTF8("文件(&F)"));
    EXPECT_EQ(bar->GetMenuLabel(1), wxString::FromUTF8("帮助(&H)"));

    const MainMenuIds& ids = frame_->menu_ids();
    const struct {
        int id;
        const char* label;
        int flags;
        int key;  // 0: no shortcut
    } items[] = {
        {ids.open_folder, "打开文件夹(&O)…", wxACCEL_CTRL, 'O'},
        {ids.open_files, "打开文件(&F)…", wxACCEL_CTRL | wxACCEL_SHIFT, 'O'},
        {ids.export_, "导出(&E)…", 0, 0},
        {ids.settings, "设置(&S)…", 0, 0},
        {ids.quit, "退出(&X)", wxACCEL_CTRL, 'Q'},
        {ids.about, "关于 Kestrune(&A)", 0, 0},
    };
    for (const auto& expected : items) {
        wxMenuItem* item = bar->FindItem(expected.id);
        ASSERT_NE(item, nullptr) << expected.label;
        // The item's label carries the shortcut after a tab, as in "退出(&X)\tCtrl+Q"; BeforeFirst
        // returns the whole label when there is no tab.
        EXPECT_EQ(item->GetItemLabel().BeforeFirst('\t'), wxString::FromUTF8(expected.label));
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (expected.key == 0) {
            EXPECT_EQ(accel, nullptr) << expected.label;
            continue;
        }
        ASSERT_NE(accel, nullptr) << expected.label;
        EXPECT_EQ(accel->GetFlags(), expected.flags) << expected.label;
        EXPECT_EQ(accel->GetKeyCode(), expected.key) << expected.label;
    }
}

TEST(MainMenuLabels, ATranslationKeepsItsOwnMnemonicAndChineseGetsOneInBrackets) {
    // A text without "&" gets the key in brackets, placed before a closing "…" if there is one. A
    // text that has its own "&" stays as it is, even when the key differs: "E&xit" with 'Q' keeps
    // its x.
    const struct {
        const char* text;
        char key;
        const char* label;
    } cases[] = {
        {"打开文件夹…", 'O', "打开文件夹(&O)…"},
        {"退出", 'X', "退出(&X)"},
        {"&Open Folder…", 'O', "&Open Folder…"},
        {"E&xit", 'Q', "E&xit"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menu_label(wxString::FromUTF8(c.text), c.key), wxString::FromUTF8(c.label))
            << c.text;
}

// The English catalog's entry of each source text.
std::map<std::string, std::string> english_catalog() {
    // Read from the source tree, not from a compiled catalog. If the file cannot be opened the map
    // is empty, and the lookups in the test below fail.
    std::ifstream in(source_dir() / "po" / "en.po");
    std::map<std::string, std::string> entries;
    std::string line, id;
    // Takes what lies between the first and the last quote. With no quote, or just one, both
    // searches give the same position and the result is empty.
    auto quoted = [](const std::string& l) {
        const auto first = l.find('"'), last = l.rfind('"');
        return first == last ? std::string() : l.substr(first + 1, last - first - 1);
    };
    // An id is kept until its msgstr line arrives. Continuation lines are passed over and escapes
    // are left as written, so a text looked up here must stand on a single line in the catalog.
    while (std::getline(in, line)) {
        if (line.starts_with("msgid ")) id = quoted(line);
        if (line.starts_with("msgstr ")) entries[id] = quoted(line);
    }
    return entries;
}

TEST(MainMenuLabels, EveryEnglishMenuLabelHasAMnemonicOfItsOwnWithinItsMenu) {
    const auto english = english_catalog();
    // The first group is the menu bar, the others are the menus under it. A letter may recur in
    // another group, as only labels seen together compete for it.
    const std::vector<std::vector<const char*>> menus = {
        {"文件", "帮助"},
        {"打开文件夹…", "打开文件…", "导出…", "设置…", "退出"},
        {"关于 Kestrune"},
    };
    for (const auto& menu : menus) {
        std::set<char> keys;
        for (const char* text : menu) {
            ASSERT_TRUE(english.contains(text)) << text;
            const std::string& label = english.at(text);
            const auto amp = label.find('&');
            ASSERT_NE(amp, std::string::npos) << label;
            // An "&" at the very end marks no letter, and the next line reads the character after
            // it.
            ASSERT_LT(amp + 1, label.size()) << label;
            // Compared in lower case, since "&S" and "&s" answer to the same key; insert reports
            // false for a letter already taken.
            EXPECT_TRUE(keys.insert(static_cast<char>(std::tolower(label[amp + 1]))).second)
                << label << " shares its mnemonic";
        }
    }
    EXPECT_EQ(english.at("选择对应文件"), "Use this file for the item");
}

TEST_F(MainMenuTest, ExportSettingsAboutAndQuitDoWhatTheirButtonsAndTheCloseBoxDo) {
    // Copied, because this test ends by closing the frame the ids belong to.
    const MainMenuIds ids = frame_->menu_ids();
    wxTEST_DIALOG(frame_->ProcessCommand(ids.export_),
                  Drive<ChoiceDialog>([](ChoiceDialog* chooser) {
                      EXPECT_EQ(chooser->GetTitle(), wxString::FromUTF8("选择导出类型"));
                      return wxID_CANCEL;
                  }));
    wxTEST_DIALOG(frame_->ProcessCommand(ids.settings),
                  Drive<Setting>([](Setting*) { return wxID_CANCEL; }));

    wxString caption, message;
    wxTEST_DIALOG(frame_->ProcessCommand(ids.about), ExpectMessageBox(wxID_OK, &caption, &message));
    EXPECT_EQ(caption, wxString::FromUTF8("关于 Kestrune"));
    EXPECT_TRUE(message.utf8_string().starts_with("Kestrune " + std::string(kestrune_version)))
        << message.utf8_string();
    EXPECT_NE(message.Find(wxS("MIT")), wxNOT_FOUND);

    frame_->ProcessCommand(ids.quit);
    pump_events();
    // The weak reference turns null only when the window is really deleted, so this shows more
    // than a hidden window would. The desktop must have been told to end exactly once.
    EXPECT_FALSE(frame_);
    EXPECT_EQ(desktop_.end_requests, 1);
}

TEST_F(MainMenuTest, TheEmptyWindowSaysHowToStartUntilSomethingIsImported) {
    auto* hint = find_control<wxStaticText>(frame_, "m_staticText_start_hint");
    ASSERT_NE(hint, nullptr);
    pump_events();
    EXPECT_TRUE(frame_->start_hint_shown());
    EXPECT_NE(hint->GetLabel().Find(wxS("Ctrl+O")), wxNOT_FOUND);
    // In the middle of the picture area, whole.
    const wxRect area(find_control<wxWindow>(frame_, "m_scrolledWindow2")->GetClientSize());
    // The area starts at (0, 0) with the client size; Contains is true only if the whole hint lies
    // inside, so a clipped line fails.
    EXPECT_TRUE(area.Contains(hint->GetRect())) << hint->GetRect().x << "," << hint->GetRect().y;

    ASSERT_TRUE(frame_->drop_files({files::to_utf8(folder())}));
    // Waits instead of checking at once, as the hint may go only after drop_files has returned.
    EXPECT_TRUE(pump_until([&] { return !frame_->start_hint_shown(); }));
}

// Real keys under a window manager: Alt opens the menu, Ctrl+O reaches its command.
TEST(MenuKeys, AltFOpensTheMenuAndCtrlOImportsAFolder) {
    if (!std::getenv("KESTRUNE_WINDOW_MANAGER") || !x_input_available())
        GTEST_SKIP() << "needs a window manager (CTest entry gui_tests_window_manager)";
    TempWorkPath work;
    touch(work.path() / "in" / "a.png");
    ScriptedDesktop desktop;
    wxWeakRef<MainFrame> frame = MainFrame::create(nullptr, work.path(), desktop);
    ASSERT_TRUE(frame);
    frame->Show();
    // The keys sent below go to whichever window has the focus, so the frame must be active first.
    ASSERT_TRUE(pump_until([&] { return frame->IsActive(); }));
    find_control<wxTreeCtrl>(frame, "m_treeCtrl_info")->SetFocus();

    int menus_opened = 0;
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        ++menus_opened;
        // Only counts; Skip lets the event go on to the handlers it would have reached anyway.
        event.Skip();
    });
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "alt+f"}));
    EXPECT_TRUE(pump_until([&] { return menus_opened > 0; }));
    // Closes the menu again, so that it does not swallow the Ctrl+O that follows.
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "Escape", "Escape"}));
    pump_events(std::chrono::milliseconds(300));

    // Queued before the key is sent, because the command asks for a folder as soon as it runs.
    desktop.folder_answers.push_back(wx_path(work.path() / "in"));
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "ctrl+o"}));
    EXPECT_TRUE(pump_until([&] { return frame->painting_work().contains("a"); }));
    // No fixture cleans up here, so the frame is destroyed and the events pumped while the local
    // desktop and work folder still exist.
    frame->Destroy();
    pump_events();
}

}  // namespace
}  // namespace kestrune::testing
