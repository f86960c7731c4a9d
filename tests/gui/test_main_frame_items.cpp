// The main window's road: dropping an export in, selecting and previewing, and the item actions.
#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/gauge.h>
#include <wx/textdlg.h>
#include <wx/treectrl.h>

#include "dialog_driving.h"
#include "frame_classes/dialogs/atlas_spilt_frame.h"
#include "frame_classes/dialogs/face_match_frame.h"
#include "frame_classes/dialogs/failure_list.h"
#include "frame_classes/dialogs/names_edit_frame.h"
#include "frame_classes/dialogs/setting_frame.h"
#include "frame_classes/main_frame.h"
#include "gui_test_support.h"
#include "image/png_codec.h"
#include "painting_fixture.h"
#include "platform/files.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

// Picks an entry of a single-choice dialog, or cancels it (index -1).
class ChooseIndex : public wxExpectModalBase<wxSingleChoiceDialog, ChooseIndex> {
  public:
    explicit ChooseIndex(int index) : index_(index) {}

  protected:
    int OnInvoked(wxSingleChoiceDialog* dialog) const override {
        if (index_ < 0) return wxID_CANCEL;
        dialog->SetSelection(index_);
        return wxID_OK;
    }

  private:
    int index_;
};

// Types a text into a text-entry dialog and confirms it.
class EnterText : public wxExpectModalBase<wxTextEntryDialog, EnterText> {
  public:
    explicit EnterText(wxString text, wxString* proposal = nullptr)
        : text_(std::move(text)), proposal_(proposal) {}

  protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override {
        if (proposal_) *proposal_ = dialog->GetValue();
        dialog->SetValue(text_);
        return wxID_OK;
    }

  private:
    wxString text_;
    wxString* proposal_;
};

class MainFrameItems : public ::testing::Test {
  protected:
    void SetUp() override {
        export_ = work_.path() / "export";
        fs::create_directories(export_ / "Texture2D");
        fs::create_directories(export_ / "Mesh");
        fixtures::PaintingOptions options;
        options.width = 60;
        options.height = 90;
        options.pieces = 8;
        painting_ = fixtures::make_painting(options);
        const auto files = fixtures::write_painting(painting_, export_ / "Texture2D", "a");
        fs::rename(files.mesh, export_ / "Mesh" / "a-mesh.obj");
        fs::remove(export_ / "Texture2D" / "expected.png");
        write_png(export_ / "Texture2D" / "b.png", painting_.texture);
        fs::copy_file(export_ / "Texture2D" / "a.png", export_ / "Texture2D" / "a #2.png");
        fs::copy_file(export_ / "Texture2D" / "a.png", export_ / "UISprite #1.png");
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        pump_events();
    }

    void open() {
        frame_ = MainFrame::create(nullptr, work_.path(), desktop_);
        ASSERT_NE(frame_, nullptr);
        frame_->Show();
        pump_events();
        tree_ = dynamic_cast<wxTreeCtrl*>(wxWindow::FindWindowByName("m_treeCtrl_info", frame_));
    }
    void open_and_drop() {
        open();
        ASSERT_TRUE(frame_->drop_files({files::to_utf8(export_)}));
    }

    std::shared_ptr<PerInfo> item(const char* name) { return frame_->painting_work()[name]; }
    void select(NodeId node) { tree_->SelectItem(to_item(node)); }
    // Clicks an action's node; the action runs once the tree is done with the click.
    void run_action(NodeId node) {
        const wxTreeItemId target = to_item(node);
        tree_->EnsureVisible(target);
        wxRect row;
        ASSERT_TRUE(tree_->GetBoundingRect(target, row, true));
        for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent click(type);
            click.SetPosition(row.GetPosition() + wxPoint(row.width / 2, row.height / 2));
            click.SetEventObject(tree_);
            tree_->ProcessWindowEvent(click);
        }
        pump_events();
    }
    // A key pressed in the tree, as the tree reports it.
    void press_in_tree(int key) {
        wxKeyEvent pressed(wxEVT_KEY_DOWN);
        pressed.m_keyCode = key;
        wxTreeEvent event(wxEVT_TREE_KEY_DOWN, tree_, tree_->GetSelection());
        event.SetKeyEvent(pressed);
        tree_->ProcessWindowEvent(event);
        pump_events();
    }
    std::string status() {
        return static_cast<wxControl*>(wxWindow::FindWindowByName("m_staticText_info", frame_))
            ->GetLabelText()
            .utf8_string();
    }
    std::string texture_size() const {
        return "(" + std::to_string(painting_.texture.width()) + ", " +
               std::to_string(painting_.texture.height()) + ")";
    }
    // A resize by the user: on Windows the system says when the user lets go of the border,
    // once the window has its new size; elsewhere the size events stop.
    void user_resizes(wxSize size) {
        frame_->SetSize(size);
#ifdef __WXMSW__
        pump_until([&] { return frame_->GetSize() == size; });
        frame_->Layout();
        pump_events();
        wxMoveEvent ended(frame_->GetPosition());
        ended.SetEventType(
            wxEVT_MOVE_END);  // set apart: the constructor gave the event another type
        ended.SetEventObject(frame_);
        frame_->ProcessWindowEvent(ended);
#endif
    }
    bool wait_for_status(const std::string& text) {
        return pump_until([&] { return status() == text; });
    }

    TempWorkPath work_;
    ScriptedDesktop desktop_;
    fs::path export_;
    fixtures::Painting painting_;
    wxWeakRef<MainFrame> frame_;
    wxTreeCtrl* tree_ = nullptr;
};

TEST_F(MainFrameItems, DroppingAnExportFillsTheTree) {
    open_and_drop();
    // The items listed, not the one folder dropped.
    EXPECT_EQ(status(), "已导入2项，0个文件不可用");
    auto* gauge = dynamic_cast<wxGauge*>(wxWindow::FindWindowByName("m_gauge_state", frame_));
    EXPECT_EQ(gauge->GetValue(), 100);
    EXPECT_EQ(frame_->painting_work().keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(item("a")->get_is_able_work());
    EXPECT_EQ(item("a")->more_tex.size(), 3u);  // Empty, "a #2.png", "a.png"
    EXPECT_EQ(fs::path(item("a")->tex_path()).filename(), "a.png");
    EXPECT_EQ(tree_->GetChildrenCount(frame_->root(), false), 2u);
    EXPECT_EQ(frame_->view_work().size(), 2u);

    gauge->SetValue(0);
    frame_->drop_files({files::to_utf8(export_)});
    EXPECT_EQ(frame_->painting_work().size(), 2u);
    EXPECT_EQ(gauge->GetValue(), 100);
    EXPECT_EQ(tree_->GetChildrenCount(frame_->root(), false), 2u);

    // A sprite sheet dropped directly is left out only under its exact name. (The other spelling
    // lives in a folder of its own, where names that differ only in case are one file.)
    fs::create_directories(export_ / "lower");
    const std::string upper = files::to_utf8(export_ / "UISprite #3.png");
    const std::string lower = files::to_utf8(export_ / "lower" / "uisprite #3.png");
    fs::copy_file(export_ / "UISprite #1.png", files::from_utf8(upper));
    fs::copy_file(export_ / "UISprite #1.png", files::from_utf8(lower));
    frame_->drop_files({upper, lower});
    EXPECT_EQ(frame_->painting_work().keys(), (std::vector<std::string>{"a", "b", "uisprite"}));
}

TEST_F(MainFrameItems, AFolderThatCannotBeReadIsNamed) {
    open();
    const std::string missing = files::to_utf8(work_.path() / "nowhere");
    EXPECT_TRUE(frame_->drop_files({files::to_utf8(export_ / "Texture2D"), missing}));
    // Counted on the status line; named in full in the list of failures.
    EXPECT_EQ(status(), "已导入2项，1个文件不可用（见“导出”中的“查看失败项”）");
    ASSERT_EQ(frame_->last_import_failures().size(), 1u);
    EXPECT_EQ(FailureList::as_text(frame_->last_import_failures()), missing + "\t无法读取\n");
    EXPECT_EQ(frame_->painting_work().size(), 2u);
}

TEST_F(MainFrameItems, TheOtherSkinPatternsFileEveryName) {
    auto settings = json::read_file(work_.assets() / "setting.json");
    settings["input_filter_tex"] = GlobalData::tex_import_pattern(7);
    settings["input_filter_mesh"] = GlobalData::mesh_import_pattern(7);
    json::write_indented(work_.assets() / "setting.json", settings);
    open();
    frame_->drop_files({files::to_utf8(export_ / "Mesh" / "a-mesh.obj")});
    EXPECT_EQ(frame_->painting_work().keys(), (std::vector<std::string>{"a-mesh", "a"}));
    EXPECT_EQ(fs::path(item("a-mesh")->tex_path()).filename(), "a-mesh.obj");
    EXPECT_EQ(fs::path(item("a")->mesh_path()).filename(), "a-mesh.obj");
}

TEST_F(MainFrameItems, SelectingPreviewsTheItem) {
    open_and_drop();
    select(item("a")->tree_ID);
    EXPECT_EQ(status(), "选择：a");
    const std::string size =
        "(" + std::to_string(painting_.width) + ", " + std::to_string(painting_.height) + ")";
    EXPECT_TRUE(wait_for_status("可还原立绘预览：a；尺寸：" + size)) << status();

    select(item("b")->tree_ID);
    const std::string texture_only = "原始文件预览：b；尺寸：" + texture_size();
    EXPECT_TRUE(wait_for_status(texture_only)) << status();

    // Two quick selections end with the second's preview.
    select(item("a")->tree_ID);
    select(item("b")->tree_ID);
    EXPECT_TRUE(wait_for_status(texture_only)) << status();
    pump_events(std::chrono::milliseconds(300));
    EXPECT_EQ(status(), texture_only);
}

// A names table saved in the names editor renames the listed items at once, while the settings
// dialog is still open: the tree, the preview and a later drop show the new name.
TEST_F(MainFrameItems, SavedNamesRenameTheListedItemsAtOnce) {
    open_and_drop();
    select(item("a")->tree_ID);
    const std::string size =
        "(" + std::to_string(painting_.width) + ", " + std::to_string(painting_.height) + ")";
    EXPECT_TRUE(wait_for_status("可还原立绘预览：a；尺寸：" + size)) << status();
    const auto node_text = [&](NodeId node) {
        return tree_->GetItemText(to_item(node)).utf8_string();
    };

    wxTEST_DIALOG(press(frame_, "m_button_setting"), Drive<Setting>([&](Setting* settings) {
                      settings->InitDialog();
                      press(settings, "m_button_edit_names");
                      EXPECT_EQ(node_text(item("a")->tree_ID), "甲新");
                      EXPECT_EQ(node_text(item("a")->key), "名称：甲新");
                      EXPECT_EQ(node_text(item("b")->tree_ID), "b");
                      EXPECT_TRUE(wait_for_status("可还原立绘预览：甲新；尺寸：" + size))
                          << status();
                      return wxID_CANCEL;
                  }),
                  Drive<NamesEditFrame>([](NamesEditFrame* editor) {
                      editor->InitDialog();
                      find_control<wxTextCtrl>(editor, "m_textCtrl_new_key")->ChangeValue("a");
                      find_control<wxTextCtrl>(editor, "m_textCtrl_new_value")
                          ->ChangeValue(wxString::FromUTF8("甲新"));
                      press(editor, "m_button_add");
                      editor->Close();
                      return wxID_CLOSE;
                  }),
                  ExpectMessageBox(wxID_YES));
    EXPECT_EQ(item("a")->cn_name(), "甲新");
    EXPECT_EQ(frame_->names().find("a"), "甲新");
    frame_->drop_files({files::to_utf8(export_)});
    EXPECT_EQ(node_text(item("a")->tree_ID), "甲新");
}

TEST_F(MainFrameItems, SelectingFileNodesArmsTheButton) {
    open_and_drop();
    auto* button = wxWindow::FindWindowByName("m_button_change", frame_);
    select(item("b")->mesh_id);
    EXPECT_EQ(status(), "选择： b中的单个类型mesh文件: Mesh文件路径：Empty，不可预览");
    EXPECT_TRUE(button->IsEnabled());
    select(item("a")->more_tex_per_id[0]);
    EXPECT_EQ(status(), "选择： a中的列表texture文件: Empty，不可预览");
    select(item("a")->key);
    EXPECT_FALSE(button->IsEnabled());
}

TEST_F(MainFrameItems, ChoosingAnotherFile) {
    open_and_drop();
    auto a = item("a");
    const std::string current = a->tex_path();

    // Before any file node was selected there is nothing to change.
    wxCommandEvent press(wxEVT_BUTTON);
    auto* button = wxWindow::FindWindowByName("m_button_change", frame_);
    wxTEST_DIALOG(button->ProcessWindowEvent(press), ExpectMessageBox(wxID_OK));

    select(a->tex_id);
    wxTEST_DIALOG(button->ProcessWindowEvent(press), ChooseIndex(1));
    EXPECT_EQ(fs::path(a->tex_path()).filename(), "a #2.png");
    EXPECT_EQ(tree_->GetItemText(to_item(a->tex_id)).utf8_string(),
              "Texture文件路径：" + a->tex_path());

    // Cancelling takes the first entry, the placeholder: the item is no longer ready.
    wxTEST_DIALOG(button->ProcessWindowEvent(press), ChooseIndex(-1));
    EXPECT_EQ(a->tex_path(), "Empty");
    EXPECT_FALSE(tree_->GetItemTextColour(to_item(a->key)).IsOk());

    select(a->more_tex_per_id[2]);  // a list entry: no dialog
    button->ProcessWindowEvent(press);
    EXPECT_EQ(a->tex_path(), current);
    EXPECT_EQ(tree_->GetItemTextColour(to_item(a->key)), wxColour(253, 86, 255));

    // The picture area shows the item's painting now, and a resize fits that again, not the
    // texture selected before.
    const std::string painting = "可还原立绘预览：a；尺寸：(" + std::to_string(painting_.width) +
                                 ", " + std::to_string(painting_.height) + ")";
    EXPECT_EQ(status(), painting);
    frame_->set_status("moved");
    user_resizes(frame_->GetSize() + wxSize(80, 40));
    EXPECT_TRUE(wait_for_status(painting)) << status();
}

TEST_F(MainFrameItems, IndependentCopyAsksAgainForATakenName) {
    open_and_drop();
    auto a = item("a");
    wxString first_proposal, second_proposal;
    wxTEST_DIALOG(run_action(a->action_group[GlobalData::at_independent()]),
                  EnterText("b", &first_proposal), ExpectMessageBox(wxID_OK),
                  EnterText("a copy", &second_proposal));
    EXPECT_EQ(first_proposal, "a-#1");
    EXPECT_EQ(second_proposal, "a-#1");
    ASSERT_TRUE(frame_->painting_work().contains("a copy"));
    EXPECT_EQ(item("a copy")->cn_name(), "a-# 1");
    EXPECT_EQ(a->sub_data, 2);
    EXPECT_EQ(tree_->GetChildrenCount(frame_->root(), false), 3u);
}

TEST_F(MainFrameItems, AnActionRunsOnAClickOrOnEnterNotWhenTheCursorLandsOnIt) {
    open_and_drop();
    auto b = item("b");
    tree_->Expand(to_item(b->tree_ID));
    const NodeId toggle = b->action_group[GlobalData::at_set_able()];
    tree_->Expand(tree_->GetItemParent(to_item(toggle)));
    const auto forced = [&] { return b->must_able(); };
    const bool before = forced();

    select(toggle);  // the arrow keys move the cursor so
    pump_events();
    EXPECT_EQ(forced(), before);
    press_in_tree(WXK_DOWN);
    EXPECT_EQ(forced(), before);

    select(b->action_group[GlobalData::at_set_able()]);
    press_in_tree(WXK_RETURN);
    EXPECT_EQ(forced(), !before);
    press_in_tree(WXK_SPACE);
    EXPECT_EQ(forced(), before);
    // A click runs it, and a second click on the node, selected by then, runs it again.
    run_action(b->action_group[GlobalData::at_set_able()]);
    EXPECT_EQ(forced(), !before);
    run_action(b->action_group[GlobalData::at_set_able()]);
    EXPECT_EQ(forced(), before);
}

// The native tree of Windows, given the focus while a click changes its selection, selects its
// first node for the focus inside that change and draws both as selected.
TEST_F(MainFrameItems, AClickGivesTheTreeTheFocusBeforeTheTreeHandlesIt) {
    open_and_drop();
    wxWindow::FindWindowByName("m_choice_filter", frame_)->SetFocus();
    pump_events();
    ASSERT_NE(wxWindow::FindFocus(), tree_);
    wxRect row;
    ASSERT_TRUE(tree_->GetBoundingRect(to_item(item("b")->tree_ID), row, true));
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(row.GetPosition() + wxPoint(row.width / 2, row.height / 2));
    click.SetEventObject(tree_);
    tree_->ProcessWindowEvent(click);  // the window's handler, before the tree's own handling
    EXPECT_EQ(wxWindow::FindFocus(), tree_);
}

TEST_F(MainFrameItems, SetAbleRemoveAndSplit) {
    open_and_drop();
    auto b = item("b");
    tree_->Expand(to_item(b->tree_ID));
    const auto actions_node = [&] {
        return tree_->GetItemParent(to_item(b->action_group[GlobalData::at_set_able()]));
    };
    tree_->Expand(actions_node());
    run_action(b->action_group[GlobalData::at_set_able()]);
    EXPECT_EQ(status(), "b已转换,现在为True");
    EXPECT_EQ(tree_->GetItemText(to_item(b->action_group[GlobalData::at_set_able()])).utf8_string(),
              "强制转换为可还原状态【当前True】");
    // The rebuilt children stay open and the confirmation stays readable: no preview takes
    // the status line once the tree is idle.
    pump_events(std::chrono::milliseconds(300));
    EXPECT_EQ(status(), "b已转换,现在为True");
    EXPECT_TRUE(tree_->IsExpanded(to_item(b->tree_ID)));
    EXPECT_TRUE(tree_->IsExpanded(actions_node()));
    EXPECT_EQ(tree_->GetSelection(), to_item(b->action_group[GlobalData::at_set_able()]));

    // split-only: the forced item writes its texture as it is.
    const fs::path out = work_.path() / "out";
    fs::create_directories(out);
    desktop_.folder_answers.push_back(wxString::FromUTF8(files::to_utf8(out)));
    run_action(b->action_group[GlobalData::at_split_only()]);
    EXPECT_EQ(status(), "b切割已完成，保存于" + files::to_utf8(out));
    EXPECT_TRUE(fs::exists(out / "b.png"));
    ASSERT_EQ(desktop_.requests.size(), 1u);
    EXPECT_EQ(desktop_.requests[0].message, wxString::FromUTF8("选择保存文件夹"));

    wxString message;
    wxTEST_DIALOG(run_action(b->action_group[GlobalData::at_remove_item()]),
                  ExpectMessageBox(wxID_NO, nullptr, &message));
    EXPECT_EQ(message.utf8_string(), "确实要移除\nKey:b\nName:b\n\n?");
    EXPECT_TRUE(frame_->painting_work().contains("b"));
    select(b->key);
    wxTEST_DIALOG(run_action(b->action_group[GlobalData::at_remove_item()]),
                  ExpectMessageBox(wxID_YES));
    EXPECT_FALSE(frame_->painting_work().contains("b"));
    EXPECT_EQ(tree_->GetChildrenCount(frame_->root(), false), 1u);
}

TEST_F(MainFrameItems, StatusLineShowsTextAsWrittenOnOneLine) {
    open();
    // Names may hold "&", which a label would otherwise take for a mnemonic.
    frame_->set_status("甲&乙\nKey:丙");
    EXPECT_EQ(status(), "甲&乙 Key:丙");
}

TEST_F(MainFrameItems, GuardsOfTheFaceAtlasAndSplitActions) {
    open_and_drop();
    frame_->painting_work().append_name("bare", NamesTable());
    frame_->drop_files({});  // redraw
    auto bare = item("bare");
    run_action(bare->action_group[GlobalData::at_face_match()]);
    EXPECT_EQ(status(), "换头失败！必须是可还原对象");
    run_action(bare->action_group[GlobalData::at_atlas_split()]);
    EXPECT_EQ(status(), "切割失败，必须有一个可用Texture2D文件");
    run_action(bare->action_group[GlobalData::at_split_only()]);
    // The item's text form spans lines; the status line shows it on one.
    EXPECT_EQ(status(), "Key:bare Name:bare 无法切割，为非可还原对象");
    wxString face_title;
    wxTEST_DIALOG(run_action(item("a")->action_group[GlobalData::at_face_match()]),
                  Drive<FaceMatchFrame>([&](FaceMatchFrame* dialog) {
                      face_title = dialog->GetTitle();
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(status(), "开始换头！");
    EXPECT_EQ(face_title.utf8_string(), "接头器");

    // An item with a texture opens the atlas tool on it.
    wxString title;
    wxTEST_DIALOG(run_action(item("b")->action_group[GlobalData::at_atlas_split()]),
                  Drive<AtlasSpiltFrame>([&](AtlasSpiltFrame* dialog) {
                      title = dialog->GetTitle();
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(title.utf8_string(), "atlas切割工具");
}

TEST_F(MainFrameItems, ResizingFitsThePictureAgainWhenTheSizeDiffersFromTheFittedOne) {
    open_and_drop();
    frame_->resize_ended();  // nothing selected yet: nothing to preview
    select(item("b")->tree_ID);
    const std::string shown = "原始文件预览：b；尺寸：" + texture_size();
    EXPECT_TRUE(wait_for_status(shown)) << status();

    frame_->set_status("moved");
    frame_->resize_ended();  // the size it was fitted to: no new preview
    pump_events(std::chrono::milliseconds(200));
    EXPECT_EQ(status(), "moved");

    // A resize is noticed once it ends, and previews again.
    const wxSize first = frame_->GetSize();
    user_resizes(first + wxSize(120, 60));
    EXPECT_TRUE(wait_for_status(shown)) << status();

    // Back to exactly the first size: fitted again, for the area is not what it was fitted to.
    frame_->set_status("moved");
    user_resizes(first);
    EXPECT_TRUE(wait_for_status(shown)) << status();
    frame_->set_status("moved");
    frame_->resize_ended();
    pump_events(std::chrono::milliseconds(200));
    EXPECT_EQ(status(), "moved");
}

}  // namespace
}  // namespace kestrune::testing
