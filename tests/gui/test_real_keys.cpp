// Keys pressed through the X server under a window manager, where GTK's own handling of them is
// part of what happens (CTest entry gui_tests_window_manager; skipped elsewhere).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

#include "dialog_driving.h"
#include "file_latch.h"
#include "frame_classes/dialogs/face_match_frame.h"
#include "frame_classes/gui_bridge.h"
#include "frame_classes/main_frame.h"
#include "image/png_codec.h"
#include "painting_fixture.h"
#include "platform/files.h"
#include "structs_classes/drop_order_face.h"
#include "x_input.h"

namespace kestrune::testing {
namespace {

// A save-file chooser that, like the native one, runs the event loop while it is open.
class LoopingDesktop : public ScriptedDesktop {
  public:
    // Lets the test tell one export from two, since a repeated request has no other visible trace
    // here.
    int save_requests = 0;
    // Pumping events for half a second before answering leaves the caller still inside its export
    // while any remaining part of the key press is delivered. The empty result stands for a
    // chooser closed without a file, so nothing is written.
    std::optional<wxString> choose_save_file(const ChooserRequest&) override {
        // Counted before the events run, so that a request made from within the loop is counted
        // too.
        ++save_requests;
        pump_events(std::chrono::milliseconds(500));
        return std::nullopt;
    }
};

// The shown single-choice dialog, once it is drawn and has the focus.
wxSingleChoiceDialog* shown_chooser() {
    // Being active matters as well as being shown: a key sent through the X server goes to
    // whichever window has the focus, not to a window named by the test.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* chooser = dynamic_cast<wxSingleChoiceDialog*>(window);
            chooser && chooser->IsShownOnScreen() && chooser->IsActive())
            return chooser;
    // Null means not yet, and the caller's timer asks again at its next tick.
    return nullptr;
}

// Skipping in SetUp keeps the test bodies from running at all, so each of them may rely on a
// window manager that activates windows and on keys that can be sent.
class RealKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("KESTRUNE_WINDOW_MANAGER") || !x_input_available())
            GTEST_SKIP() << "needs a window manager (CTest entry gui_tests_window_manager)";
    }
};

// The chooser is modal and holds up the code that opened it, so the work is done by two timers
// started before the button is pressed: one sends Return, the other ends a chooser that stays
// open.
TEST_F(RealKeys, EnterInTheFaceExportChooserEndsItOnce) {
    TempWorkPath work;
    const std::filesystem::path texture = work.path() / "painting.png";
    write_png(texture, Image::filled(40, 30, {90, 120, 150, 255}));
    auto item = std::make_shared<PerInfo>("painting", "甲");
    item->set_tex_path(files::to_utf8(texture));
    // The item has a texture but no mesh, so it is marked ready by hand.
    item->set_must_able(true);
    LoopingDesktop desktop;
    FaceExports exports;
    auto* dialog = new FaceMatchFrame(nullptr, item, desktop, exports);
    dialog->Show();
    pump_until([&] { return dialog->IsShownOnScreen(); });

    // Enter goes to the chooser once it is drawn and has the focus; a chooser still open after
    // a long while is ended, so that the test fails instead of hanging.
    bool entered = false;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!shown_chooser()) return;
        // Stopped before the key goes out, so that no later tick can send a second Return.
        watch.Stop();
        entered = xdotool({"key", "--clearmodifiers", "Return"});
    });
    watch.Start(100);
    wxTimer give_up;
    give_up.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // No key may be sent once the waiting is given up. Only choosers in a modal loop are
        // ended, since EndModal is not valid for others.
        watch.Stop();
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* chooser = dynamic_cast<wxSingleChoiceDialog*>(window);
                chooser && chooser->IsModal())
                chooser->EndModal(wxID_CANCEL);
    });
    give_up.StartOnce(20000);
    press(dialog, "m_button_export");
    pump_events(std::chrono::milliseconds(500));  // whatever the key left behind
    EXPECT_TRUE(entered);
    // A key that ended the chooser twice, or pressed the export button again, would give 2.
    EXPECT_EQ(desktop.save_requests, 1);
    // Destroy only queues a top-level window for deletion. Pumping the events completes it while
    // the item, desktop and exports the dialog was given still exist.
    dialog->Destroy();
    pump_events();
}

TEST_F(RealKeys, FaceFieldsTypedKeyByKeyGiveWhatTheValuesGive) {
    // The canvas a user gets by typing, slips and corrections included, is the one the command
    // line and the engine give for the values the fields end with.
    TempWorkPath work;
    const std::filesystem::path texture = work.path() / "painting.png";
    write_png(texture, Image::filled(456, 300, {90, 120, 150, 255}));
    const std::filesystem::path face = work.path() / "1.png";
    write_png(face, Image::filled(40, 50, {200, 30, 30, 160}));
    auto item = std::make_shared<PerInfo>("painting", "甲");
    item->set_tex_path(files::to_utf8(texture));
    item->set_must_able(true);
    ScriptedDesktop desktop;
    FaceExports exports;
    wxWeakRef<FaceMatchFrame> dialog = new FaceMatchFrame(nullptr, item, desktop, exports);
    dialog->Show();
    // Without an active window the typed keys would go elsewhere.
    ASSERT_TRUE(pump_until([&] { return dialog->IsActive(); }));
    auto* list = find_control<wxListBox>(dialog, "m_listBox_import_face");
    auto* drop = dynamic_cast<FaceDragOrder*>(list->GetDropTarget());
    ASSERT_NE(drop, nullptr);
    // The face comes in through the list's own drop target, called directly instead of by a mouse
    // drag.
    drop->OnDropFiles(0, 0, wxArrayString(1, wxString::FromUTF8(files::to_utf8(face))));
    // Setting a selection or a check box from code sends no event, so the matching event is sent
    // by hand after each of the two.
    list->SetSelection(0);
    press(dialog, "m_listBox_import_face", wxEVT_LISTBOX_DCLICK, 0);
    auto* blend = find_control<wxCheckBox>(dialog, "m_checkBox_alpha");
    blend->SetValue(true);
    press(dialog, "m_checkBox_alpha", wxEVT_CHECKBOX, 1);
    // A control on a hidden notebook page cannot take the keyboard focus, so the page is chosen
    // before any typing.
    find_control<wxNotebook>(dialog, "m_notebook_info")->SetSelection(0);

    // The keys are xdotool key names, sent one per call; the last member is the text the field
    // must end with.
    struct Field {
        const char* name;
        std::vector<std::string> keys;
        const char* shown;
    };
    // Clearing first makes the fields pass through text that is no number: empty, then a lone
    // minus sign. The y field goes 6, 65, 650, 6500 and back to 650, and nothing of the 6500 may
    // stay in the canvas.
    const Field fields[] = {
        {"m_textCtrl_x_value", {"ctrl+a", "BackSpace", "minus", "1", "0"}, "-10"},
        // A slip: 6500, then the last 0 taken back.
        {"m_textCtrl_y_value", {"ctrl+a", "BackSpace", "6", "5", "0", "0", "BackSpace"}, "650"},
    };
    for (const auto& f : fields) {
        auto* field = find_control<wxTextCtrl>(dialog, f.name);
        field->SetFocus();
        ASSERT_TRUE(pump_until([&] { return field->HasFocus(); })) << f.name;
        for (const auto& key : f.keys) ASSERT_TRUE(xdotool({"key", "--clearmodifiers", key}));
        // Keys reach the field through the X server some time after they are sent, so the text is
        // waited for.
        EXPECT_TRUE(pump_until([&] { return field->GetValue().utf8_string() == f.shown; }))
            << f.name << ": " << field->GetValue().utf8_string();
    }

    FaceCanvas& typed = dialog->canvas();
    // The reference canvas never sees the values in between; it is given just the final ones.
    FaceCanvas direct(item, 1, 1, {}, {});
    direct.set_target_face(files::to_utf8(face));
    direct.set_is_alpha_paste(true);
    direct.set_pos_x(-10);
    direct.set_pos_y(650);
    EXPECT_EQ(typed.pos_x(), -10);
    EXPECT_EQ(typed.pos_y(), 650);
    // The canvas covers both pictures. Across, the 40 wide face starts at -10 and the painting
    // ends at 456, giving 466; down, the 50 high face starts at 650 and ends at 700, well past the
    // painting's 300.
    EXPECT_EQ(typed.bg_size(), (CanvasSize{466, 700}));
    EXPECT_EQ(typed.bg_size(), direct.bg_size());
    EXPECT_EQ(typed.bg_paint(), direct.bg_paint());
    EXPECT_EQ(typed.export_job().pos_x, direct.export_job().pos_x);
    EXPECT_EQ(typed.export_job().paint_y, direct.export_job().paint_y);
    dialog->Destroy();
    pump_events();
}

// Moving the selection must not run an action, while Enter must. The test walks down from the item
// to its remove action, checks that nothing happened, then goes back up and presses Enter.
TEST_F(RealKeys, ArrowKeysWalkPastTheActionsAndEnterRunsTheOneUnderTheCursor) {
    TempWorkPath work;
    const std::filesystem::path texture = work.path() / "b.png";
    write_png(texture, Image::filled(40, 30, {90, 120, 150, 255}));
    ScriptedDesktop desktop;
    wxWeakRef<MainFrame> frame = MainFrame::create(nullptr, work.path(), desktop);
    ASSERT_TRUE(frame);
    frame->Show();
    ASSERT_TRUE(frame->drop_files({files::to_utf8(texture)}));
    auto* tree = find_control<wxTreeCtrl>(frame, "m_treeCtrl_info");
    const std::shared_ptr<PerInfo> item = frame->painting_work()["b"];
    ASSERT_TRUE(item);
    const wxTreeItemId remove = to_item(item->action_group[GlobalData::at_remove_item()]);
    // Both levels are opened because Down visits only visible rows.
    tree->Expand(to_item(item->tree_ID));
    tree->Expand(tree->GetItemParent(remove));
    tree->SelectItem(to_item(item->tree_ID));
    pump_until([&] { return frame->IsActive(); });
    tree->SetFocus();

    // Any dialog an action opens is counted and closed.
    int dialogs = 0;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) {
                ++dialogs;
                dialog->EndModal(wxID_CANCEL);
            }
    });
    watch.Start(100);
    // Kept so that the checks compare with the state before the keys, whatever that was.
    const bool forced = item->must_able();
    // The limit of 30 steps ends the walk if the selection never reaches the remove action.
    for (int step = 0; step < 30 && tree->GetSelection() != remove; ++step)
        ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "Down"}));
    // Gives late keys and dialogs time to show up before the checks.
    pump_events(std::chrono::milliseconds(300));
    EXPECT_EQ(tree->GetSelection(), remove);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(item->must_able(), forced);
    EXPECT_TRUE(frame->painting_work().contains("b"));

    // Up twice lands on the forced-ready toggle; Enter runs it, once.
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "Up", "Up", "Return"}));
    pump_events(std::chrono::milliseconds(300));
    // A second run would flip the value back, so this also shows that Enter did not act twice.
    EXPECT_EQ(item->must_able(), !forced);
    EXPECT_EQ(dialogs, 0);
    watch.Stop();
    frame->Destroy();
    pump_events();
}

TEST_F(RealKeys, EscOnTheWindowStopsABatchExport) {
    if (!FileLatch::available()) GTEST_SKIP() << "no named pipes in the file system here";
    TempWorkPath work;
    const std::filesystem::path in = work.path() / "export", out = work.path() / "out";
    std::uint32_t seed = 1;
    for (const char* name : {"p0", "p1"}) {
        fixtures::PaintingOptions options;
        options.width = options.height = 48;
        options.seed = seed++;
        // Only the inputs are wanted, so the file with the expected result is deleted before the
        // folder is dropped.
        std::filesystem::remove(
            fixtures::write_painting(fixtures::make_painting(options), in, name).expected);
    }
    std::filesystem::create_directories(out);
    ScriptedDesktop desktop;
    wxWeakRef<MainFrame> frame = MainFrame::create(nullptr, work.path(), desktop);
    ASSERT_TRUE(frame);
    frame->Show();
    ASSERT_TRUE(frame->drop_files({files::to_utf8(in)}));
    pump_until([&] { return frame->IsActive(); });

    // Set after the drop, so that only the export meets it. While it holds, the second painting
    // cannot be reached, which leaves time for Escape.
    FileLatch latch(in / "p0.png");  // the export holds on its first painting
    frame->export_all(files::to_utf8(out), frame->painting_work());
    auto* status = find_control<wxStaticText>(frame, "m_staticText_info");
    ASSERT_TRUE(pump_until([&] { return frame->thread_main()->running(); }));
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "Escape"}));
    // Released only after Escape is sent; the export needs this to get past the first painting and
    // notice the stop.
    latch.release();
    EXPECT_TRUE(
        pump_until([&] { return status->GetLabel().utf8_string().starts_with("已停止导出："); },
                   std::chrono::seconds(60)))
        << status->GetLabel().utf8_string();
    // The missing second file shows that the export stopped between paintings, and a stopped
    // export must not open the output folder either.
    EXPECT_FALSE(std::filesystem::exists(out / "p1.png"));
    EXPECT_TRUE(desktop.opened_folders.empty());
    frame->Destroy();
    pump_events();
}

}  // namespace
}  // namespace kestrune::testing
