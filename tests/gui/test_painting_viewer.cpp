// The full-size viewer: its zoom steps, fit and 100 % keys, the wheel around the pointer,
// panning, the checkerboard behind transparent pixels, the bounded tiles, Esc, the canvas menu
// and where new viewers open.
#include <memory>
#include <string>

#include "frame_classes/picture/painting_viewer.h"
#include "gui_test_support.h"

#include <wx/display.h>
#include <wx/weakref.h>

namespace kestrune::testing {
namespace {

// 800 x 600 in blocks of 20 x 20 pixels, each of one colour; the first column of blocks is
// transparent. Canvas pixels that fall inside one block show its colour at every zoom.
constexpr int block = 20;

Rgba block_colour(int bx, int by) {
    if (bx == 0) return {0, 0, 0, 0};
    return {static_cast<std::uint8_t>(10 + bx * 6), static_cast<std::uint8_t>(10 + by * 8), 200,
            255};
}

std::shared_ptr<const Image> block_painting() {
    Image image(800, 600, PixelFormat::RGBA);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgba c = block_colour(x / block, y / block);
            std::uint8_t* p = image.row(y) + 4 * x;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return std::make_shared<const Image>(std::move(image));
}

struct Seen {
    int r, g, b;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "(" << s.r << ", " << s.g << ", " << s.b << ")";
}

Seen opaque(int bx, int by) {
    const Rgba c = block_colour(bx, by);
    return {c.r, c.g, c.b};
}

Seen grey(int v) {
    return {v, v, v};
}

class PaintingViewerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        copied_ = 0;
        ViewerActions actions;
        actions.copy = [this](const std::shared_ptr<const Image>& p) {
            ++copied_;
            EXPECT_EQ(p.get(), painting_.get());
        };
        viewer_ = new PaintingViewer(nullptr, painting_, "甲", std::move(actions));
        viewer_->Show();
        resize_canvas(wxSize(400, 300));
    }
    void TearDown() override {
        if (viewer_) viewer_->Destroy();
        pump_events();
    }

    void resize_canvas(wxSize size) {
        viewer_->SetClientSize(size);
        ASSERT_TRUE(pump_until([&] {
            return viewer_->canvas()->GetClientSize() == size &&
                   viewer_->view().canvas_width() == size.x &&
                   viewer_->view().canvas_height() == size.y;
        }));
    }

    void key_down(int code, int modifiers = wxMOD_NONE) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        event.SetEventObject(viewer_->canvas());
        viewer_->canvas()->GetEventHandler()->ProcessEvent(event);
    }
    // A typed character, as the toolkit sends it after an unhandled key press.
    void type(wxChar c) {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = c;
        event.m_uniChar = c;
        event.SetEventObject(viewer_->canvas());
        viewer_->canvas()->GetEventHandler()->ProcessEvent(event);
    }
    void mouse(wxEventType type, wxPoint at, bool left_down, int wheel = 0) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = left_down;
        event.m_wheelRotation = wheel;
        event.m_wheelDelta = 120;
        event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        event.SetEventObject(viewer_->canvas());
        viewer_->canvas()->GetEventHandler()->ProcessEvent(event);
    }
    void drag(wxPoint from, wxPoint to) {
        mouse(wxEVT_LEFT_DOWN, from, true);
        mouse(wxEVT_MOTION, to, true);
        mouse(wxEVT_LEFT_UP, to, false);
    }

    // The colours at canvas points, as the canvas draws them.
    Seen at(int x, int y) {
        const wxImage image = viewer_->canvas_image();
        return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
    }
    // The canvas point that shows picture point (x, y) now.
    wxPoint shows(double x, double y) const {
        const ViewerView& v = viewer_->view();
        return {v.origin_x() + static_cast<int>(x * v.scale()),
                v.origin_y() + static_cast<int>(y * v.scale())};
    }
    // The canvas point that shows the middle of block (bx, by).
    Seen block_at(int bx, int by) {
        const wxPoint p = shows(bx * block + block / 2.0, by * block + block / 2.0);
        return at(p.x, p.y);
    }
    std::string title() const { return viewer_->GetTitle().utf8_string(); }

    std::shared_ptr<const Image> painting_ = block_painting();
    wxWeakRef<PaintingViewer> viewer_;
    int copied_ = 0;
};

TEST_F(PaintingViewerTest, OpensFittedAndStepsThroughTheZoomsWithTheKeys) {
    // Fitted: 800 x 600 in 400 x 300 is half size, filling the canvas.
    EXPECT_EQ(title(), "甲 – 800×600 – 50%");
    EXPECT_EQ(at(55, 55), opaque(5, 5));
    EXPECT_EQ(at(395, 295), opaque(39, 29));
    EXPECT_EQ(at(200 + 5, 150 + 5), opaque(20, 15));

    // 1: 100 % around the middle of the canvas, which keeps showing picture point (400, 300).
    type('1');
    EXPECT_EQ(title(), "甲 – 800×600 – 100%");
    EXPECT_EQ(viewer_->view().origin_x(), -200);
    EXPECT_EQ(viewer_->view().origin_y(), -150);
    EXPECT_EQ(at(200 + 10, 150 + 10), opaque(20, 15));
    EXPECT_EQ(at(200 - 10, 150 - 10), opaque(19, 14));
    EXPECT_EQ(at(200 + 30, 150 - 30), opaque(21, 13));

    // + and - step through 150 % and 200 % and back; = is + without Shift.
    type('+');
    EXPECT_EQ(title(), "甲 – 800×600 – 150%");
    EXPECT_EQ(at(200 + 15, 150 + 15), opaque(20, 15));
    EXPECT_EQ(at(200 + 45, 150 + 45), opaque(21, 16));
    type('=');
    EXPECT_EQ(title(), "甲 – 800×600 – 200%");
    EXPECT_EQ(at(200 + 50, 150 - 10), opaque(21, 14));
    key_down(WXK_NUMPAD_SUBTRACT);
    type('-');
    type('-');
    EXPECT_EQ(title(), "甲 – 800×600 – 67%");

    type('0');
    EXPECT_EQ(title(), "甲 – 800×600 – 50%");
    EXPECT_TRUE(viewer_->view().fitted());
    EXPECT_EQ(at(55, 55), opaque(5, 5));

    // Smaller than the canvas the picture sits in its middle; the halvings draw it.
    type('-');
    EXPECT_EQ(title(), "甲 – 800×600 – 33%");
    EXPECT_EQ(block_at(5, 5), opaque(5, 5));
    type('-');
    EXPECT_EQ(title(), "甲 – 800×600 – 25%");
    EXPECT_EQ(viewer_->view().origin_x(), 100);
    EXPECT_EQ(viewer_->view().origin_y(), 75);
    EXPECT_EQ(block_at(5, 5), opaque(5, 5));
    EXPECT_EQ(block_at(39, 29), opaque(39, 29));
    EXPECT_EQ(at(100 + 1, 75 + 1), grey(checker_light));
    EXPECT_EQ(at(100 + 1, 75 + 9), grey(checker_dark));
}

TEST_F(PaintingViewerTest, TheWheelZoomsAroundThePointer) {
    const wxPoint pointer(100, 76);
    // Picture point (200, 152) lies under the pointer at half size.
    mouse(wxEVT_MOUSEWHEEL, pointer, false, 120);
    EXPECT_EQ(title(), "甲 – 800×600 – 67%");
    const wxPoint still = shows(200, 152);
    EXPECT_LE(std::abs(still.x - pointer.x), 1);
    EXPECT_LE(std::abs(still.y - pointer.y), 1);
    // Half a notch does nothing yet; the other half makes the step.
    mouse(wxEVT_MOUSEWHEEL, pointer, false, 60);
    EXPECT_EQ(title(), "甲 – 800×600 – 67%");
    mouse(wxEVT_MOUSEWHEEL, pointer, false, 60);
    EXPECT_EQ(title(), "甲 – 800×600 – 100%");
    EXPECT_EQ(at(pointer.x + 8, pointer.y + 8), opaque(10, 8));
    mouse(wxEVT_MOUSEWHEEL, pointer, false, -240);
    EXPECT_EQ(title(), "甲 – 800×600 – 50%");
}

TEST_F(PaintingViewerTest, DraggingPansAndTheCheckerboardShowsThroughTransparency) {
    type('1');
    drag({300, 200}, {450, 300});  // by (150, 100): the top-left corner comes to (-50, -50)
    EXPECT_EQ(viewer_->view().origin_x(), -50);
    EXPECT_EQ(viewer_->view().origin_y(), -50);
    EXPECT_EQ(at(60, 60), opaque(5, 5));
    // The picture never leaves a gap at the canvas's edge.
    drag({10, 10}, {1000, 1000});
    EXPECT_EQ(viewer_->view().origin_x(), 0);
    EXPECT_EQ(viewer_->view().origin_y(), 0);
    // The transparent first column: the checkerboard's squares of 8 pixels.
    EXPECT_EQ(at(3, 50), grey(checker_light));   // square (0, 6)
    EXPECT_EQ(at(12, 50), grey(checker_dark));   // square (1, 6)
    EXPECT_EQ(at(12, 58), grey(checker_light));  // square (1, 7)

    // At 400 % a square is still 8 canvas pixels: the board lies behind the picture, unzoomed.
    for (int i = 0; i < 4; ++i) type('+');
    EXPECT_EQ(title(), "甲 – 800×600 – 400%");
    drag({10, 10}, {3000, 3000});
    EXPECT_EQ(at(3, 3), grey(checker_light));
    EXPECT_EQ(at(11, 3), grey(checker_dark));
    EXPECT_EQ(at(4 * block + 2, 10), opaque(1, 0));
}

TEST_F(PaintingViewerTest, ASmallPictureSitsInTheMiddleAtFullSize) {
    resize_canvas(wxSize(1000, 800));
    EXPECT_EQ(title(), "甲 – 800×600 – 100%");  // fitting never enlarges
    EXPECT_EQ(viewer_->view().origin_x(), 100);
    EXPECT_EQ(viewer_->view().origin_y(), 100);
    const wxColour& around = PaintingViewer::surround();
    EXPECT_EQ(at(50, 400), (Seen{around.Red(), around.Green(), around.Blue()}));
    EXPECT_EQ(at(100 + 790, 100 + 590), opaque(39, 29));
}

TEST_F(PaintingViewerTest, OnlyVisibleTilesAreDrawnAndTheirNumberIsBounded) {
    type('1');
    for (int i = 0; i < 5; ++i) type('+');  // 600 %: 4800 x 3600, 19 x 15 tiles
    EXPECT_EQ(title(), "甲 – 800×600 – 600%");
    viewer_->canvas_image();
    // A 400 x 300 canvas meets at most 3 x 3 tiles of 256.
    EXPECT_LE(viewer_->cached_tiles(), 9u);
    EXPECT_GT(viewer_->cached_tiles(), 0u);
    // Wandering over the whole picture keeps the cache within its bound.
    for (int y = 0; y < 3600; y += 250) {
        for (int x = 0; x < 4800; x += 350) {
            const ViewerView& v = viewer_->view();
            drag({0, 0}, {-x - v.origin_x(), -y - v.origin_y()});
            viewer_->canvas_image();
            ASSERT_LE(viewer_->cached_tiles(), viewer_->tile_capacity());
        }
    }
    EXPECT_LT(viewer_->tile_capacity(), 19u * 15u);
    // Another zoom starts afresh.
    type('-');
    EXPECT_EQ(viewer_->cached_tiles(), 0u);
}

TEST_F(PaintingViewerTest, CtrlCCopiesAndEscClosesOnlyItsOwnViewer) {
    auto* other = new PaintingViewer(nullptr, painting_, "乙", {});
    wxWeakRef<PaintingViewer> second(other);
    other->Show();
    key_down('C', wxMOD_CONTROL);
    EXPECT_EQ(copied_, 1);
    type('c');  // without Ctrl a letter does nothing
    EXPECT_EQ(copied_, 1);

    // Esc reaches the window from whichever of its controls has the focus.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(viewer_->canvas());
    viewer_->canvas()->ProcessWindowEvent(escape);
    EXPECT_TRUE(pump_until([&] { return !viewer_; }));
    pump_events();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->IsShown());
    second->Destroy();
    pump_events();
}

TEST_F(PaintingViewerTest, NewViewersCascadeFromTheLastOneOpenWithinTheScreen) {
    const wxPoint first = viewer_->GetPosition();
    wxWeakRef<PaintingViewer> second(new PaintingViewer(nullptr, painting_, "乙", {}));
    second->Show();
    pump_events();
    const wxRect area = wxDisplay(static_cast<wxWindow*>(second)).GetClientArea();
    // Down and right, by the same step both ways.
    const wxPoint step = second->GetPosition() - first;
    EXPECT_GT(step.x, 0);
    EXPECT_EQ(step.y, step.x);
    EXPECT_TRUE(area.Contains(viewer_->GetRect()));
    EXPECT_TRUE(area.Contains(second->GetRect()));
    EXPECT_TRUE(second->view().fitted());

    // From a viewer in the screen's corner the next one would leave the screen: it opens at
    // the first place again.
    second->Move(area.GetRight() + 1 - second->GetSize().x - 10,
                 area.GetBottom() + 1 - second->GetSize().y - 10);
    pump_events();
    wxWeakRef<PaintingViewer> third(new PaintingViewer(nullptr, painting_, "丙", {}));
    third->Show();
    pump_events();
    EXPECT_EQ(third->GetPosition(), first);
    EXPECT_TRUE(area.Contains(third->GetRect()));

    // Closed viewers are not cascaded from: the next one follows the last still open.
    third->Destroy();
    second->Destroy();
    pump_events();
    ASSERT_FALSE(second);
    wxWeakRef<PaintingViewer> fourth(new PaintingViewer(nullptr, painting_, "丁", {}));
    fourth->Show();
    pump_events();
    EXPECT_EQ(fourth->GetPosition(), first + step);
    fourth->Destroy();
}

// What the view shows, to compare a menu entry with its key.
struct Shown {
    double scale;
    int x, y;
    bool fitted;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << s.scale << " at (" << s.x << ", " << s.y << ")" << (s.fitted ? " fitted" : "");
}

TEST_F(PaintingViewerTest, TheCanvasMenuDoesWhatTheKeysDo) {
    const auto menu = viewer_->canvas_menu();
    struct Entry {
        int id;
        const char* label;
        int key;
        int flags;
    };
    const Entry entries[] = {{PaintingViewer::id_copy, "复制图片", 'C', wxACCEL_CTRL},
                             {PaintingViewer::id_fit, "适合窗口", '0', wxACCEL_NORMAL},
                             {PaintingViewer::id_actual_size, "100 %", '1', wxACCEL_NORMAL}};
    for (const Entry& entry : entries) {
        EXPECT_EQ(menu->GetLabelText(entry.id).utf8_string(), entry.label);
        EXPECT_TRUE(menu->IsEnabled(entry.id)) << entry.label;
        // Its key is shown beside it.
        const std::unique_ptr<wxAcceleratorEntry> accel(menu->FindItem(entry.id)->GetAccel());
        ASSERT_NE(accel, nullptr) << entry.label;
        EXPECT_EQ(accel->GetKeyCode(), entry.key) << entry.label;
        EXPECT_EQ(accel->GetFlags(), entry.flags) << entry.label;
    }
    // Dragging out has no key: a disabled entry tells how.
    EXPECT_EQ(menu->GetLabelText(PaintingViewer::id_drag_hint).utf8_string(),
              "按住Ctrl拖动可拖出图片");
    EXPECT_FALSE(menu->IsEnabled(PaintingViewer::id_drag_hint));

    auto shown = [&] {
        const ViewerView& v = viewer_->view();
        return Shown{v.scale(), v.origin_x(), v.origin_y(), v.fitted()};
    };
    // Zoomed in around a point off the middle and panned: the key, then the entry from there.
    auto off_centre = [&] {
        type('0');
        mouse(wxEVT_MOUSEWHEEL, {100, 76}, false, 120);
        drag({200, 150}, {237, 171});
        EXPECT_FALSE(viewer_->view().fitted());
    };
    for (const auto& [key, id] : {std::pair<wxChar, int>{'0', PaintingViewer::id_fit},
                                  std::pair<wxChar, int>{'1', PaintingViewer::id_actual_size}}) {
        off_centre();
        const Shown before = shown();
        type(key);
        const Shown by_key = shown();
        const std::string title_by_key = title();
        EXPECT_NE(by_key, before);
        off_centre();
        EXPECT_EQ(shown(), before);
        viewer_->menu_chosen(id);
        EXPECT_EQ(shown(), by_key) << "entry " << id;
        EXPECT_EQ(title(), title_by_key);
    }
    EXPECT_EQ(title(), "甲 – 800×600 – 100%");

    const Shown now = shown();
    viewer_->menu_chosen(PaintingViewer::id_copy);
    EXPECT_EQ(copied_, 1);
    viewer_->menu_chosen(PaintingViewer::id_drag_hint);
    EXPECT_EQ(copied_, 1);
    EXPECT_EQ(shown(), now);
}

}  // namespace
}  // namespace kestrune::testing
