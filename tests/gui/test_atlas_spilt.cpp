// The atlas dialog: what a drop takes, from another program too on each of its windows, the
// picker's chooser and text field, a rotated piece shown upright, files that cannot be read, and
// a long failure shown whole in the status line as the dialog is resized.
#include <functional>
#include <utility>

#include <wx/image.h>
#include <wx/tokenzr.h>

#include "base/numbers.h"
#include "test_atlas_spilt_fixture.h"
#include "x_input.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

TEST_F(AtlasSpiltTest, DropTakesTheFirstPathEndingInAtlas) {
    const wxString upper = write_atlas("sheet.ATLAS", atlas_text({{"upper", false, 0, 0, 2, 2}}));
    const wxString taken = write_atlas(
        "sheet.xatlas", atlas_text({{"x1", false, 0, 0, 2, 2}, {"x2", false, 2, 0, 3, 3}}));
    const wxString later = write_atlas("later.atlas", atlas_text({{"later", false, 0, 0, 1, 1}}));
    open();
    EXPECT_EQ(dialog_->GetTitle().utf8_string(), "atlas切割工具");
    EXPECT_EQ(status(), "就绪");
    EXPECT_EQ(
        find_control<wxStaticText>(dialog_, "m_staticText_target_name")->GetLabel().utf8_string(),
        "目标名称：英雄");

    drop({upper, wx_path(dir_ / "sheet.png"), taken, later});
    EXPECT_EQ(picker()->GetPath(), taken);
    EXPECT_EQ(dialog_->atlas_path(), taken.utf8_string());
    EXPECT_EQ(listed(), (std::vector<std::string>{"x1", "x2"}));

    // Nothing qualifies: nothing changes.
    drop({upper, wx_path(dir_ / "sheet.atlas.TXT")});
    EXPECT_EQ(picker()->GetPath(), taken);
    EXPECT_EQ(listed(), (std::vector<std::string>{"x1", "x2"}));
    EXPECT_TRUE(AtlasDropOrder::is_atlas_path(wxS("/a/b.atlas.txt")));
}

TEST_F(AtlasSpiltTest, AnAtlasDroppedFromAnotherProgramIsTakenAllOverThePicker) {
    // Dropped as a file manager drops it: the browse button, the path field, the list and the
    // picture all take it the same way.
    const wxString atlas = write_atlas(
        "sheet.atlas", atlas_text({{"one", false, 0, 0, 4, 4}, {"two", false, 4, 0, 4, 4}}));
    const std::pair<const char*, std::function<wxWindow*()>> places[] = {
        {"browse button", [&] { return picker()->GetPickerCtrl(); }},
        {"path field", [&] { return static_cast<wxWindow*>(picker()->GetTextCtrl()); }},
        {"list", [&] { return static_cast<wxWindow*>(list()); }},
        {"picture", [&] { return find_control(dialog_, "m_bitmap_show"); }},
    };
    if (!x_input_available()) GTEST_SKIP() << "no input through the X server here";
    for (const auto& [where, place] : places) {
        SCOPED_TRACE(where);
        open();
        ASSERT_TRUE(drop_from_another_program({atlas.utf8_string()}, screen_centre(place())));
        EXPECT_TRUE(pump_until([&] { return listed().size() == 2; }));
        EXPECT_EQ(listed(), (std::vector<std::string>{"one", "two"}));
        EXPECT_EQ(picker()->GetPath(), atlas);
        dialog_->Destroy();
        dialog_ = nullptr;
        pump_events();
    }
}

TEST_F(AtlasSpiltTest, PickerAsksTheChooserAndTakesOnlyTypedPathsOfFiles) {
    const wxString first = write_atlas("a.atlas", atlas_text({{"one", false, 0, 0, 4, 4}}));
    const wxString second = write_atlas("b.atlas", atlas_text({{"two", false, 1, 1, 4, 4}}));
    open();
    desktop_.open_file_answers = {first};

    wxWindow* button = picker()->GetPickerCtrl();
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
    ASSERT_EQ(desktop_.requests.size(), 1u);
    const ChooserRequest& request = desktop_.requests[0];
    EXPECT_EQ(request.message, wxS("Select a file"));
    EXPECT_EQ(request.wildcard.utf8_string(),
              "atlas切割信息文件(*.atlas;*.atlas.txt)|*.atlas;*.atlas.txt");
    EXPECT_EQ(request.style, wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR);
    EXPECT_EQ(dialog_->atlas_path(), first.utf8_string());
    EXPECT_EQ(listed(), (std::vector<std::string>{"one"}));

    // A typed path counts once it names a file; the working folder stays where it was.
    const fs::path cwd = fs::current_path();
    picker()->GetTextCtrl()->SetValue(wx_path(dir_ / "b.atl"));
    EXPECT_EQ(dialog_->atlas_path(), first.utf8_string());
    picker()->GetTextCtrl()->SetValue(second);
    EXPECT_EQ(dialog_->atlas_path(), second.utf8_string());
    EXPECT_EQ(listed(), (std::vector<std::string>{"two"}));
    EXPECT_EQ(fs::current_path(), cwd);
}

TEST_F(AtlasSpiltTest, RotatedPieceIsListedAndShownUpright) {
    const AtlasRecord turned{"turned", true, 10, 10, 30, 20};
    const wxString atlas =
        write_atlas("s.atlas", atlas_text({{"plain", false, 2, 4, 10, 6}, turned}));
    open();
    drop({atlas});
    ASSERT_EQ(listed(), (std::vector<std::string>{"plain", "turned"}));

    select(1);
    EXPECT_EQ(status(), "当前正在显示英雄->turned");
    const wxSize bg = dialog_->bg_size();
    ASSERT_GT(bg.x, 0);
    ASSERT_GT(bg.y, 0);
    const wxImage shown =
        find_control<wxStaticBitmap>(dialog_, "m_bitmap_show")->GetBitmap().ConvertToImage();
    ASSERT_EQ(shown.GetWidth(), bg.x);
    ASSERT_EQ(shown.GetHeight(), bg.y);
    // Centred without resizing; the turned piece is w wide and h high, its top row the cut
    // region's left column read from bottom to top.
    const int left = static_cast<int>(round_half_even(bg.x / 2.0 - turned.w / 2.0));
    const int top = static_cast<int>(round_half_even(bg.y / 2.0 - turned.h / 2.0));
    int compared = 0;
    for (int row = 0; row < turned.h; ++row)
        for (int col = 0; col < turned.w; ++col) {
            const int sx = left + col, sy = top + row;
            if (sx < 0 || sy < 0 || sx >= bg.x || sy >= bg.y) continue;
            const std::uint8_t* want =
                texture_.row(turned.y + turned.w - 1 - col) + 4 * (turned.x + row);
            ASSERT_EQ(shown.GetRed(sx, sy), want[0]) << col << "," << row;
            ASSERT_EQ(shown.GetGreen(sx, sy), want[1]) << col << "," << row;
            ASSERT_EQ(shown.GetBlue(sx, sy), want[2]) << col << "," << row;
            ASSERT_EQ(shown.GetAlpha(sx, sy), 255) << col << "," << row;
            ++compared;
        }
    EXPECT_EQ(compared, turned.w * turned.h);
    if (left > 0) {
        EXPECT_EQ(shown.GetAlpha(left - 1, top), 0);
    }
}

TEST_F(AtlasSpiltTest, UnreadableFilesAreToldAndEarlierPiecesStay) {
    const wxString good = write_atlas("good.atlas", atlas_text({{"kept", false, 0, 0, 3, 3}}));
    open();
    drop({good});
    ASSERT_EQ(listed(), (std::vector<std::string>{"kept"}));

    const wxString missing = wx_path(dir_ / "gone.atlas");
    drop({missing});
    EXPECT_EQ(status().rfind("切割失败，无法读取atlas文件：", 0), 0u) << status();
    EXPECT_NE(status().find("gone.atlas"), std::string::npos) << status();
    EXPECT_EQ(dialog_->atlas_path(), missing.utf8_string());
    EXPECT_EQ(picker()->GetPath(), missing);
    EXPECT_EQ(listed(), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(dialog_->items().size(), 1u);

    const wxString not_utf8 = write_atlas("bad.atlas", "\xff\xfe" + atlas_text({{"x"}}));
    drop({not_utf8});
    EXPECT_EQ(status().rfind("切割失败，无法读取atlas文件：", 0), 0u) << status();
    EXPECT_EQ(listed(), (std::vector<std::string>{"kept"}));

    item_->set_tex_path(files::to_utf8(dir_ / "no-such.png"));
    drop({good});
    EXPECT_EQ(status().rfind("切割失败，无法读取Texture2D文件：", 0), 0u) << status();
    EXPECT_EQ(listed(), (std::vector<std::string>{"kept"}));

    // A readable text without records empties the list.
    item_->set_tex_path(files::to_utf8(dir_ / "sheet.png"));
    drop({write_atlas("none.atlas", "just a page header\n")});
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(status(), "切割完成，共0个组件");
}

// The status line shows every character of its text: not ellipsized, each of its lines within its
// width, its height that of all its lines, and the whole of it inside the dialog.
void expect_shown_whole(wxDialog* dialog, WrappingLabel* label, const wxString& text) {
    EXPECT_FALSE(label->IsEllipsized());
    wxString shown = label->GetLabel();
    const wxArrayString lines = wxStringTokenize(shown, wxS("\n"), wxTOKEN_RET_EMPTY_ALL);
    shown.Replace(wxS("\n"), wxEmptyString);
    EXPECT_EQ(shown, text);
    const wxSize size = label->GetSize();
    for (const wxString& line : lines)
        EXPECT_LE(label->GetTextExtent(line).x, size.x) << line.utf8_string();
    EXPECT_GE(size.y, label->GetBestSize().y);
    const wxRect room(dialog->ClientToScreen({0, 0}), dialog->GetClientSize());
    EXPECT_TRUE(room.Contains(label->GetScreenRect()));
}

TEST_F(AtlasSpiltTest, ALongFailureIsShownWholeOverLinesThatFollowTheDialogsWidth) {
    open();
    EXPECT_TRUE(dialog_->HasFlag(wxRESIZE_BORDER));
    const wxSize opened = dialog_->GetSize();
    EXPECT_EQ(dialog_->GetMinSize(), opened);

    const fs::path missing = dir_ / std::string(40, 'd') / "图集文件夹" / std::string(40, 'e') /
                             "这个图集文件不存在.atlas";
    drop({wx_path(missing)});
    pump_events();
    WrappingLabel* label = status_label();
    const wxString text = label->text();
    ASSERT_EQ(text.utf8_string().rfind("切割失败，无法读取atlas文件：", 0), 0u) << status();
    const int one_line = label->GetTextExtent(wxS("就绪")).y;
    ASSERT_GT(label->GetTextExtent(text).x, label->GetSize().x);
    expect_shown_whole(dialog_, label, text);
    EXPECT_GT(label->GetSize().y, one_line * 3 / 2);
    const int narrow_lines = label->GetLabel().Freq(wxS('\n')) + 1;
    EXPECT_GE(narrow_lines, 2);
    const int narrow_width = label->GetSize().x;

    // Wider, the text is broken again into fewer lines that use the width.
    const wxSize grown = dialog_->GetSize();
    dialog_->SetSize(grown.x + 500, grown.y);
    pump_events();
    EXPECT_GT(label->GetSize().x, narrow_width + 400);
    expect_shown_whole(dialog_, label, text);
    EXPECT_LT(label->GetLabel().Freq(wxS('\n')) + 1, narrow_lines);

    // Back at its width, the lines are those it had.
    dialog_->SetSize(grown);
    pump_events();
    expect_shown_whole(dialog_, label, text);
    EXPECT_EQ(label->GetLabel().Freq(wxS('\n')) + 1, narrow_lines);
}

}  // namespace
}  // namespace kestrune::testing
