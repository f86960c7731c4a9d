// What every dialog does alike: Esc closes it as its close box does, Enter presses its confirming
// button, its stock buttons read in Chinese whatever the machine's locale, and the export chooser
// shows all its entries.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/stockitem.h>
#include <wx/textdlg.h>
#include <wx/timer.h>

#include "dialog_driving.h"
#include "formats/json_text.h"
#include "frame_classes/dialogs/atlas_spilt_frame.h"
#include "frame_classes/dialogs/face_match_frame.h"
#include "frame_classes/dialogs/location_update.h"
#include "frame_classes/dialogs/names_edit_frame.h"
#include "frame_classes/dialogs/setting_frame.h"
#include "frame_classes/main_frame.h"
#include "frame_classes/widgets/stock_labels.h"
#include "image/png_codec.h"
#include "platform/files.h"
#include "structs_classes/data_files.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

class DialogManners : public ::testing::Test {
  protected:
    void SetUp() override {
        settings_ = json::read_file(setting_file(work_.path()));
        const fs::path texture = work_.path() / "painting.png";
        write_png(texture, Image::filled(40, 30, {90, 120, 150, 255}));
        item_ = std::make_shared<PerInfo>("painting", "甲");
        item_->set_tex_path(files::to_utf8(texture));
        item_->set_must_able(true);
    }
    void TearDown() override { pump_events(); }

    // Runs the dialog modally and sends it `script` once its modal run has begun; a dialog that
    // is still open after a long while is ended with wxID_ABORT so that the test fails instead
    // of hanging. Gives the modal run's result.
    static int run_modal(wxDialog& dialog, std::function<void()> script) {
        wxTimer give_up;
        give_up.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { dialog.EndModal(wxID_ABORT); });
        give_up.StartOnce(20000);
        dialog.CallAfter(std::move(script));
        return dialog.ShowModal();
    }
    static void press_escape(wxWindow* window) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(window);
        window->ProcessWindowEvent(key);
    }
    static std::string label(wxWindow* parent, const char* name) {
        return find_control<wxButton>(parent, name)->GetLabel().utf8_string();
    }

    TempWorkPath work_;
    ScriptedDesktop desktop_;
    FaceExports exports_;
    json::Json settings_;
    NamesTable names_;
    std::shared_ptr<PerInfo> item_;
};

TEST_F(DialogManners, EscapeClosesEveryDialogAsItsCloseBoxDoes) {
    using Make = std::function<std::unique_ptr<wxDialog>()>;
    const std::vector<std::pair<const char*, Make>> dialogs = {
        {"settings",
         [&] {
             return std::make_unique<Setting>(nullptr, settings_, work_.path(), names_, desktop_);
         }},
        {"names editor",
         [&] { return std::make_unique<NamesEditFrame>(nullptr, names_, work_.path(), desktop_); }},
        {"localisation update",
         [&] {
             json::Json sources = json::Json::object();
             return std::make_unique<LocationUpdate>(nullptr, names_, work_.path(), sources,
                                                     desktop_);
         }},
        {"face compositing",
         [&] { return std::make_unique<FaceMatchFrame>(nullptr, item_, desktop_, exports_); }},
        {"atlas split",
         [&] { return std::make_unique<AtlasSpiltFrame>(nullptr, item_, desktop_); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        const std::unique_ptr<wxDialog> dialog = make();
        wxDialog* shown = dialog.get();
        EXPECT_EQ(run_modal(*dialog, [shown] { press_escape(shown); }), wxID_CANCEL);
        EXPECT_FALSE(dialog->IsShown());
    }
}

TEST_F(DialogManners, TheConfirmingButtonIsTheDefaultSoThatEnterPressesIt) {
    Setting settings(nullptr, settings_, work_.path(), names_, desktop_);
    AtlasSpiltFrame atlas(nullptr, item_, desktop_);
    const std::pair<wxDialog*, const char*> confirming[] = {{&settings, "m_sdbSizer1OK"},
                                                            {&atlas, "m_sdbSizer2Save"}};
    for (const auto& [dialog, button] : confirming) {
        SCOPED_TRACE(button);
        EXPECT_EQ(dialog->GetDefaultItem(), find_control(dialog, button));
    }
}

TEST_F(DialogManners, EscapeInTheNamesEditorAsksAboutChangesLikeTheCloseBox) {
    NamesEditFrame editor(nullptr, names_, work_.path(), desktop_);
    wxString message;
    const int result = run_modal(editor, [&] {
        find_control<wxTextCtrl>(&editor, "m_textCtrl_new_key")->ChangeValue("k");
        find_control<wxTextCtrl>(&editor, "m_textCtrl_new_value")->ChangeValue("v");
        press(&editor, "m_button_add");
        wxTEST_DIALOG(press_escape(&editor), ExpectMessageBox(wxID_NO, nullptr, &message));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(message.utf8_string(), "要应用这些变化吗？");
    EXPECT_FALSE(editor.get_names().contains("k"));
}

TEST_F(DialogManners, StockButtonsReadInChineseAsPlainText) {
    // The catalogue is wx's own, loaded for its language and not through a wxLocale: the labels
    // are Chinese whatever locale the environment gives the process.
    EXPECT_EQ(wxGetStockLabel(wxID_OK, wxSTOCK_NOFLAGS).utf8_string(), "确认");
    EXPECT_EQ(wxGetLocale(), nullptr);

    // A label that still read as a stock one would be drawn by GTK in the machine's language.
    auto plain = [](wxWindow* parent, const char* name, wxWindowID id) {
        const wxString text = find_control<wxButton>(parent, name)->GetLabel();
#ifdef __WXGTK__
        EXPECT_FALSE(wxIsStockLabel(id, text)) << name;
#else
        (void)id;  // other toolkits draw the label they are given
#endif
        return text.utf8_string();
    };
    Setting settings(nullptr, settings_, work_.path(), names_, desktop_);
    std::vector<std::string> seen;
    run_modal(settings, [&] {
        seen = {plain(&settings, "m_sdbSizer1OK", wxID_OK),
                plain(&settings, "m_sdbSizer1Apply", wxID_APPLY),
                plain(&settings, "m_sdbSizer1Cancel", wxID_CANCEL)};
        settings.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"确认", "应用", "取消"}));

    AtlasSpiltFrame atlas(nullptr, item_, desktop_);
    run_modal(atlas, [&] {
        seen = {plain(&atlas, "m_sdbSizer2Save", wxID_SAVE),
                plain(&atlas, "m_sdbSizer2Cancel", wxID_CANCEL)};
        atlas.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"保存", "取消"}));

    // wx's own dialogs get them too.
    wxTextEntryDialog entry(nullptr, wxS("m"), wxS("c"));
    run_modal(entry, [&] {
        auto* ok = dynamic_cast<wxButton*>(entry.FindWindow(wxID_OK));
        auto* cancel = dynamic_cast<wxButton*>(entry.FindWindow(wxID_CANCEL));
        ASSERT_TRUE(ok && cancel);
        seen = {ok->GetLabel().utf8_string(), cancel->GetLabel().utf8_string()};
        entry.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"确认", "取消"}));

    // Message boxes: GTK makes their buttons from the labels set before they show.
    wxMessageDialog box(nullptr, wxS("m"), wxS("c"), wxYES_NO | wxCANCEL);
    EXPECT_EQ(wxModalDialogHook::CallEnter(&box), wxID_NONE);
    wxModalDialogHook::CallExit(&box);
    EXPECT_EQ(box.GetYesLabel().utf8_string(), "是");
    EXPECT_EQ(box.GetNoLabel().utf8_string(), "否");
    EXPECT_EQ(box.GetCancelLabel().utf8_string(), "取消");
    EXPECT_EQ(box.GetOKLabel().utf8_string(), "确认");
}

TEST_F(DialogManners, TheExportChooserShowsEveryEntry) {
    wxWeakRef<MainFrame> frame = MainFrame::create(nullptr, work_.path(), desktop_);
    ASSERT_TRUE(frame);
    frame->Show();
    pump_events();
    unsigned entries = 0;
    int rows_shown = -1;
    // Once the chooser is up and laid out, count the rows its list shows, then cancel it.
    wxTimer look;
    int looks = 0;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++looks;
        for (auto node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext()) {
            auto* chooser = dynamic_cast<wxSingleChoiceDialog*>(node->GetData());
            if (!chooser || !chooser->IsShown()) continue;
            wxListBox* list = nullptr;
            for (wxWindow* child : chooser->GetChildren())
                if (!list) list = dynamic_cast<wxListBox*>(child);
            const bool laid_out = list && list->GetCountPerPage() > 0;
            if (!laid_out && looks < 400) return;
            entries = list ? list->GetCount() : 0;
            rows_shown = list ? list->GetCountPerPage() : -1;
            look.Stop();
            chooser->EndModal(wxID_CANCEL);
        }
    });
    look.Start(50);
    press(frame, "m_button_work");
    look.Stop();
    EXPECT_EQ(entries, 4u);
    EXPECT_GE(rows_shown, 4);
    frame->Destroy();
}

}  // namespace
}  // namespace kestrune::testing
