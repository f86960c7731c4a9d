// The face compositing dialog: its first state, the four fields with the text check, the canvas
// laid out from the field values, the wheel with the step choice (turned through the X server
// too), zooming the view, every tab label shown, dropping or adding faces and stepping through a
// group by double-clicks.
#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "test_face_match_fixture.h"
#include "x_input.h"

namespace kestrune::testing {
namespace {

TEST_F(FaceMatchTest, OpensOnTheViewPageWithThePaintingShown) {
    open(flat_item(1200, 900));
    EXPECT_EQ(control<wxNotebook>("m_notebook_info")->GetSelection(), 1);
    EXPECT_FALSE(face_page_enabled());
    EXPECT_FALSE(field("m_textCtrl_x_value")->IsEnabled());
    EXPECT_TRUE(field("m_textCtrl_pic_x")->IsEnabled());
    EXPECT_EQ(status(), "NONE");
    const wxBitmap shown = control<wxStaticBitmap>("m_bitmap_main_view")->GetBitmap();
    ASSERT_TRUE(shown.IsOk());
    EXPECT_EQ(shown.GetSize(), wxSize(canvas().main_view_w(), canvas().main_view_h()));
    EXPECT_GT(canvas().main_view_w(), 100);
    EXPECT_GT(canvas().main_view_h(), 100);
    // The whole painting fits the view, never enlarged, from the view's top-left corner.
    EXPECT_TRUE(canvas().view_fitted());
    EXPECT_LT(canvas().view_scale(), 1.0);
    EXPECT_EQ(canvas().target_x(), "0");
    EXPECT_EQ(canvas().target_y(), "0");
    const wxImage image = shown.ConvertToImage();
    EXPECT_EQ(image.GetBlue(1, 1), 150);
    EXPECT_EQ(text("m_textCtrl_pic_x"), canvas().target_x());
    EXPECT_EQ(text("m_textCtrl_pic_y"), canvas().target_y());
}

TEST_F(FaceMatchTest, TypingFaceXOneCharacterAtATime) {
    open(flat_item(300, 200));
    drop({face("f/1.png", 20, 20)});
    double_click(0);
    ASSERT_TRUE(face_page_enabled());
    field("m_textCtrl_x_value")->Clear();  // an emptied field changes nothing
    EXPECT_EQ(text("m_textCtrl_x_value"), "");
    EXPECT_EQ(canvas().bg_size(), (CanvasSize{300, 200}));

    // The field holds the face's place relative to the painting: what is typed is what it means.
    struct Step {
        const char* key;
        int pos_x;
        int width;
        const char* shown;
    };
    const Step steps[] = {{"-", 0, 300, "-"}, {"5", -5, 305, "-5"}, {"0", -50, 350, "-50"}};
    for (const auto& step : steps) {
        type("m_textCtrl_x_value", step.key);
        EXPECT_EQ(canvas().pos_x(), step.pos_x) << step.shown;
        EXPECT_EQ(canvas().bg_size().width, step.width) << step.shown;
        EXPECT_EQ(canvas().face_canvas_x(), 0) << step.shown;
        EXPECT_EQ(text("m_textCtrl_x_value"), step.shown);
    }
    EXPECT_EQ(status(), "画布向左扩展50像素");
}

TEST_F(FaceMatchTest, AValueBeyondTheLargestCanvasMarksTheField) {
    open(flat_item(300, 200));
    drop({face("f/1.png", 20, 20)});
    double_click(0);
    wxTextCtrl* x = field("m_textCtrl_x_value");
    const wxColour normal = x->GetBackgroundColour();
    x->ChangeValue(wxS(""));
    type("m_textCtrl_x_value", "-2000");
    EXPECT_EQ(canvas().bg_size().width, 2300);
    type("m_textCtrl_x_value", "0");  // -20000: past 16384
    EXPECT_EQ(text("m_textCtrl_x_value"), "-20000");
    EXPECT_EQ(canvas().pos_x(), -2000);
    EXPECT_EQ(canvas().bg_size().width, 2300);
    EXPECT_EQ(status(), "画布不能超过16384×16384像素，未移动");
    EXPECT_NE(x->GetBackgroundColour(), normal);
    type("m_textCtrl_x_value", "0000000000");  // no longer a whole number at all
    EXPECT_NE(x->GetBackgroundColour(), normal);
    x->SetValue(wxS("-20"));
    EXPECT_EQ(x->GetBackgroundColour(), normal);
    EXPECT_EQ(canvas().bg_size().width, 320);
}

TEST_F(FaceMatchTest, ChoosingAnotherFaceLaysTheCanvasOutAgain) {
    open(flat_item(300, 200));
    drop({face("f/1.png", 20, 20), face("f/2.png", 60, 10)});
    double_click(0);
    field("m_textCtrl_x_value")->SetValue(wxS("270"));
    EXPECT_EQ(canvas().bg_size(), (CanvasSize{300, 200}));
    double_click(1);
    EXPECT_EQ(canvas().bg_size(), (CanvasSize{330, 200}));
    double_click(0);
    EXPECT_EQ(canvas().bg_size(), (CanvasSize{300, 200}));
}

TEST_F(FaceMatchTest, FieldsTakeOnlyWholeNumbers) {
    open(flat_item(1200, 900));
    drop({face("f/1.png", 20, 20)});
    zoom_to_actual_size();  // so that the view shows less than the painting
    struct Case {
        const char* field;
        const char* typed;
        int value;          // the position or view offset afterwards
        const char* shown;  // the field's text afterwards
    };
    const Case cases[] = {
        {"m_textCtrl_x_value", "12a", 12, "12"},  {"m_textCtrl_x_value", "", 12, ""},
        {"m_textCtrl_x_value", "4-2", 12, "4-2"}, {"m_textCtrl_y_value", "3 0", 30, "30"},
        {"m_textCtrl_pic_x", "007", 7, "7"},      {"m_textCtrl_pic_x", "-5", 0, "0"},
        {"m_textCtrl_pic_y", "-0", 0, "0"},       {"m_textCtrl_pic_y", "40", 40, "40"},
    };
    for (const auto& c : cases) {
        field(c.field)->SetValue(wxString::FromUTF8(c.typed));
        const std::string name = c.field;
        const int value = name == "m_textCtrl_x_value"   ? canvas().pos_x()
                          : name == "m_textCtrl_y_value" ? canvas().pos_y()
                          : name == "m_textCtrl_pic_x"   ? canvas().view_x()
                                                         : canvas().view_y();
        EXPECT_EQ(value, c.value) << c.field << " " << c.typed;
        EXPECT_EQ(text(c.field), c.shown) << c.field << " " << c.typed;
    }
    EXPECT_EQ(canvas().bg_size(), (CanvasSize{1200, 900}));
}

TEST_F(FaceMatchTest, WheelMovesByTheChosenStep) {
    open(flat_item(300, 200));
    drop({face("f/1.png", 20, 20)});
    double_click(0);
    choose_step_entry(1);
    EXPECT_EQ(dialog_->step(), 25);
    field("m_textCtrl_x_value")->SetValue(wxS("10"));
    wheel("m_textCtrl_x_value", 120);  // away from the user: 25 to the left
    EXPECT_EQ(canvas().left_extend(), 15);
    EXPECT_EQ(canvas().pos_x(), -15);
    EXPECT_EQ(text("m_textCtrl_x_value"), "-15");
    wheel("m_textCtrl_x_value", -360);  // towards the user: one step, whatever the rotation
    EXPECT_EQ(canvas().pos_x(), 10);
    EXPECT_EQ(canvas().bg_size().width, 300);
    wheel("m_textCtrl_x_value", 0);
    EXPECT_EQ(canvas().pos_x(), 10);

    choose_step_entry(3);
    wheel("m_textCtrl_y_value", -120);  // 250 down: 250 + 20 - 200 more at the bottom
    EXPECT_EQ(canvas().pos_y(), 250);
    EXPECT_EQ(canvas().button_extend(), 70);
    EXPECT_EQ(text("m_textCtrl_y_value"), "250");
    // The view offset is clamped: the canvas is narrower than the view.
    wheel("m_textCtrl_pic_x", -120);
    EXPECT_EQ(text("m_textCtrl_pic_x"), canvas().target_x());
    EXPECT_LT(canvas().view_x(), 0);
}

TEST_F(FaceMatchTest, ARealWheelTurnOverEachFieldMovesByOneStep) {
    // Turned through the X server: GTK hands a wheel turn over a text field to the window
    // beneath it, which a toolkit event made in the test would not show.
    open(flat_item(1200, 900));
    drop({face("f/1.png", 20, 20)});
    double_click(0);
    zoom_to_actual_size();
    choose_step_entry(1);  // 25
    auto* notebook = control<wxNotebook>("m_notebook_info");
    struct Case {
        const char* field;
        int page;
        int button;  // 4: away from the user, 5: towards
        std::function<int()> value;
        int expected;
    };
    const Case cases[] = {
        {"m_textCtrl_pic_x", 1, 5, [&] { return canvas().view_x(); }, 25},
        {"m_textCtrl_pic_x", 1, 4, [&] { return canvas().view_x(); }, 0},
        {"m_textCtrl_pic_y", 1, 5, [&] { return canvas().view_y(); }, 25},
        {"m_textCtrl_x_value", 0, 5, [&] { return canvas().pos_x(); }, 25},
        {"m_textCtrl_y_value", 0, 5, [&] { return canvas().pos_y(); }, 25},
        {"m_textCtrl_y_value", 0, 4, [&] { return canvas().pos_y(); }, 0},
    };
    if (!x_input_available()) GTEST_SKIP() << "no input through the X server here";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " button " + std::to_string(c.button));
        notebook->SetSelection(static_cast<std::size_t>(c.page));
        dialog_->Raise();
        pump_events(std::chrono::milliseconds(200));
        ASSERT_TRUE(wheel_at(screen_centre(field(c.field)), c.button));
        EXPECT_TRUE(pump_until([&] { return c.value() == c.expected; })) << c.value();
        EXPECT_EQ(text(c.field), std::to_string(c.expected));
    }
}

TEST_F(FaceMatchTest, TheWheelOverTheViewZoomsAroundThePointer) {
    open(flat_item(1200, 900));
    const double fitted = canvas().view_scale();
    wheel_over_view(120, wxPoint(0, 0));
    EXPECT_GT(canvas().view_scale(), fitted);
    EXPECT_FALSE(canvas().view_fitted());
    zoom_to_actual_size();
    EXPECT_EQ(text("m_textCtrl_pic_x"), canvas().target_x());
    wheel_over_view(-120 * 40, wxPoint(0, 0));  // never further out than the whole painting
    EXPECT_TRUE(canvas().view_fitted());
    EXPECT_DOUBLE_EQ(canvas().view_scale(), fitted);
    EXPECT_EQ(text("m_textCtrl_pic_y"), canvas().target_y());
    if (!x_input_available()) return;
    // Turned through the X server over the picture.
    dialog_->Raise();
    pump_events(std::chrono::milliseconds(200));
    ASSERT_TRUE(wheel_at(screen_centre(control("m_bitmap_main_view")), 4));
    EXPECT_TRUE(pump_until([&] { return canvas().view_scale() > fitted; }));
}

TEST_F(FaceMatchTest, AddingFacesDoesWhatADropDoes) {
    open(flat_item(300, 200));
    const std::string a0 = face("f/3.png", 10, 10), b0 = face("f/4.png", 14, 14);
    desktop_.open_files_answers.push_back({});  // cancelled: nothing changes
    press(dialog_, "m_button_add_face");
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(face_page_enabled());
    desktop_.open_files_answers.push_back(std::vector<wxString>{
        wxString::FromUTF8(a0), wxString::FromUTF8(path_text("f/x.png")), wxString::FromUTF8(b0)});
    press(dialog_, "m_button_add_face");
    EXPECT_EQ(listed(), (std::vector<std::string>{"3", "4"}));
    EXPECT_TRUE(face_page_enabled());
    ASSERT_EQ(desktop_.requests.size(), 2u);
    EXPECT_EQ(desktop_.requests[1].message.utf8_string(), "添加表情");
    EXPECT_NE(desktop_.requests[1].style & wxFD_MULTIPLE, 0);
    EXPECT_EQ(control<wxButton>("m_button_add_face")->GetLabel().utf8_string(), "添加表情…");
}

TEST_F(FaceMatchTest, EveryTabLabelShows) {
    open(flat_item(300, 200));
    pump_events(std::chrono::milliseconds(200));
    // GTK hides the tabs that do not fit behind arrows; a tab shown answers a hit test. The tabs
    // are at the bottom: look along that row.
    auto* notebook = control<wxNotebook>("m_notebook_info");
    std::set<int> found;
    const wxSize size = notebook->GetClientSize();
    for (int y = size.GetHeight() - 4; y > size.GetHeight() - 40; y -= 4)
        for (int x = 0; x < size.GetWidth(); x += 2)
            if (const int page = notebook->HitTest(wxPoint(x, y)); page != wxNOT_FOUND)
                found.insert(page);
    EXPECT_EQ(found, (std::set<int>{0, 1, 2}));
}

TEST_F(FaceMatchTest, EveryControlGetsAtLeastItsLeastSize) {
    // Also run with twice the font size (CTest entry gui_tests_large_font), where a fixed dialog
    // size would squeeze the list and the fields below what GTK can draw.
    open(flat_item(300, 200));
    drop({face("f/1.png", 20, 20)});
    pump_events(std::chrono::milliseconds(200));
    for (const char* name :
         {"m_listBox_import_face", "m_textCtrl_x_value", "m_textCtrl_y_value", "m_textCtrl_pic_x",
          "m_textCtrl_pic_y", "m_choice_step", "m_button_export", "m_checkBox_alpha"}) {
        wxWindow* window = control(name);
        const wxSize least = window->GetEffectiveMinSize();
        EXPECT_GE(window->GetSize().GetHeight(), least.GetHeight()) << name;
        EXPECT_GE(window->GetSize().GetWidth(), std::min(least.GetWidth(), 100)) << name;
    }
    EXPECT_GE(canvas().main_view_w(), 100);
    EXPECT_GE(canvas().main_view_h(), 100);
}

TEST_F(FaceMatchTest, DoubleClicksStepThroughAGroup) {
    open(flat_item(300, 200));
    const std::string a0 = face("f/3.png", 10, 10), a1 = face("f/3 #1.png", 12, 12);
    const std::string b0 = face("f/4.png", 14, 14);
    drop({a0, path_text("f/x.png"), b0, a1});
    EXPECT_EQ(listed(), (std::vector<std::string>{"3", "4"}));

    struct Click {
        int row;
        int count;
        int face_width;
        const char* preview;
    };
    const Click clicks[] = {
        {0, 0, 10, "原始文件预览：3-0；尺寸：(10, 10)"},
        {0, 1, 12, "原始文件预览：3-1；尺寸：(12, 12)"},
        {0, 0, 10, "原始文件预览：3-0；尺寸：(10, 10)"},
        {1, 0, 14, "原始文件预览：4-0；尺寸：(14, 14)"},
    };
    for (const auto& click : clicks) {
        double_click(click.row);
        EXPECT_EQ(dialog_->select_index(), click.row);
        EXPECT_EQ(dialog_->select_count(), click.count);
        EXPECT_EQ(canvas().target_face().width(), click.face_width);
        EXPECT_EQ(control<wxNotebook>("m_notebook_info")->GetSelection(), 2);
        EXPECT_TRUE(pump_until([&] { return status() == click.preview; })) << status();
    }
    const wxBitmap preview = control<wxStaticBitmap>("m_bitmap_face")->GetBitmap();
    EXPECT_TRUE(preview.IsOk());

    // A new drop replaces the list; the position chosen last still counts as the same group.
    drop({face("f/9.png", 6, 6), face("f/9 #1.PNG", 8, 8)});
    EXPECT_EQ(listed(), std::vector<std::string>{"9"});
    double_click(0);
    EXPECT_EQ(dialog_->select_count(), 0);
    double_click(0);
    EXPECT_EQ(dialog_->select_count(), 1);
    EXPECT_EQ(canvas().target_face().width(), 8);
}

TEST_F(FaceMatchTest, DropWithoutFacesEmptiesTheListAndLeavesThePage) {
    open(flat_item(300, 200));
    drop({face("f/x.png", 4, 4), path_text("f")});
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(face_page_enabled());

    drop({face("f/2.png", 4, 4)});
    EXPECT_TRUE(face_page_enabled());
    drop({path_text("f/x.png"), path_text("f/3.Png")});
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(canvas().view_list().empty());
    EXPECT_TRUE(face_page_enabled());
}

TEST_F(FaceMatchTest, BlendModeFollowsTheCheckBox) {
    open(flat_item(40, 40, {200, 200, 200, 255}));
    drop({face("f/1.png", 4, 4, {100, 100, 100, 128})});
    double_click(0);
    auto at_origin = [&] {
        const std::uint8_t* p = canvas().bg_paint().row(0);
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at_origin(), (Rgba{100, 100, 100, 128}));
    control<wxCheckBox>("m_checkBox_alpha")->SetValue(true);
    press(dialog_, "m_checkBox_alpha", wxEVT_CHECKBOX, 1);
    EXPECT_EQ(at_origin(), (Rgba{149, 149, 149, 255}));
    const wxImage view =
        control<wxStaticBitmap>("m_bitmap_main_view")->GetBitmap().ConvertToImage();
    // The 40 x 40 canvas, smaller than the view, shows at 100 % where the clamped offset puts it.
    ASSERT_DOUBLE_EQ(canvas().view_scale(), 1.0);
    EXPECT_EQ(view.GetRed(-canvas().view_x(), -canvas().view_y()), 149);
}

TEST_F(FaceMatchTest, APaintingThatCannotBeRestoredMakesNoDialog) {
    auto item = flat_item(20, 20);
    item->set_must_able(false);
    const std::string mesh = path_text("painting-mesh.obj");
    files::write_atomic(files::from_utf8(mesh), std::string("f 9/9/9 9/9/9 9/9/9\n"));
    item->set_mesh_path(mesh);
    ASSERT_TRUE(item->get_is_able_work());
    EXPECT_ANY_THROW(FaceMatchFrame dialog(nullptr, item, desktop_, exports_));
    pump_events();
    for (wxWindow* window : wxTopLevelWindows) EXPECT_NE(window->GetName(), wxS("MyDialogAddFace"));
}

}  // namespace
}  // namespace kestrune::testing
