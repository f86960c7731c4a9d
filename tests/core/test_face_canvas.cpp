// The face canvas: the blend arithmetic, the canvas as the bounding box of the painting and the
// face, the view offset clamp and zoom, the smallest-size step and the canvas size limit.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "painting_fixture.h"
#include "test_face_canvas_support.h"

namespace kestrune::testing {
namespace {

// Pixels are read as four bytes each, so the image must be RGBA and the point must lie inside it.
Rgba pixel(const Image& image, int x, int y) {
    const std::uint8_t* p = image.row(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

struct BlendCase {
    const char* what;
    Rgba back, face, expected;
};

// The face is weighted by its alpha and the canvas by the rest, and each product is cut to a whole
// number before adding: 200 * 127 / 255 gives 99, 100 * 128 / 255 gives 50, together 149. With
// alphas 43 and 147 the exact products are 212 and 49, but 211 and 48 are expected, so a rewrite
// in exact integer arithmetic would fail here. The resulting alpha is the larger of the two.
TEST(FaceCanvasBlend, EachChannelIsTwoTruncatedProducts) {
    const BlendCase cases[] = {
        {"opaque face wins", {10, 20, 30, 77}, {100, 150, 200, 255}, {100, 150, 200, 255}},
        {"clear face keeps the canvas", {10, 20, 30, 77}, {100, 150, 200, 0}, {10, 20, 30, 77}},
        {"half: 99 + 50", {200, 200, 200, 255}, {100, 100, 100, 128}, {149, 149, 149, 255}},
        {"alpha 43 over 255 keeps 211", {255, 255, 255, 255}, {0, 0, 0, 43}, {211, 211, 211, 255}},
        {"alpha 147 with 85 gives 48", {0, 0, 0, 255}, {85, 85, 85, 147}, {48, 48, 48, 255}},
        {"transparent canvas", {0, 0, 0, 0}, {200, 100, 50, 128}, {100, 50, 25, 128}},
        {"alpha is the larger", {0, 0, 0, 200}, {0, 0, 0, 100}, {0, 0, 0, 200}},
    };
    for (const auto& c : cases) {
        // The face covers just the middle pixel of nine, so the corner shows that nothing outside
        // it is touched.
        Image canvas = Image::filled(3, 3, c.back);
        FaceCanvas::paste_face(canvas, Image::filled(1, 1, c.face), 1, 1);
        EXPECT_EQ(pixel(canvas, 1, 1), c.expected) << c.what;
        EXPECT_EQ(pixel(canvas, 0, 0), c.back) << c.what;
    }
}

TEST(FaceCanvasBlend, FacePastTheEdgesIsCutOffAndRgbIsOpaque) {
    Image canvas = Image::filled(4, 4, {0, 0, 0, 0});
    Image rgb(3, 3, PixelFormat::RGB);
    for (auto& sample : rgb.bytes()) sample = 7;
    FaceCanvas::paste_face(canvas, rgb, -1, 2);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // A 3 x 3 face at (-1, 2) spans x from -1 to 1 and y from 2 to 4. On the 4 x 4 canvas
            // that leaves columns 0 and 1 of rows 2 and 3. RGB has no alpha, so those pixels
            // become fully opaque.
            const bool covered = x < 2 && y >= 2;
            const Rgba expected = covered ? Rgba{7, 7, 7, 255} : Rgba{};
            EXPECT_EQ(pixel(canvas, x, y), expected) << x << "," << y;
        }
    }
}

// On each axis the canvas runs from the smaller of 0 and the position to the larger of the
// painting's end and the face's end. At x = -10 it runs from -10 to 200, which is 210 wide, with
// the painting at 10 and the face at 0. At x = 300 it reaches 400, gap included.
TEST(FaceCanvasLayout, TheCanvasIsThePaintingAndTheFaceTogether) {
    // Painting 200 x 300, face 100 x 100; the position is relative to the painting.
    struct Case {
        int x, y;
        CanvasSize size;
        int paint_x, paint_y;  // the painting's top-left on the canvas
        int face_x, face_y;    // the face's
    };
    const Case cases[] = {
        {0, 0, {200, 300}, 0, 0, 0, 0},         {50, 120, {200, 300}, 0, 0, 50, 120},
        {-10, 0, {210, 300}, 10, 0, 0, 0},      {140, 0, {240, 300}, 0, 0, 140, 0},
        {0, -7, {200, 307}, 0, 7, 0, 0},        {0, 250, {200, 350}, 0, 0, 0, 250},
        {-150, 0, {350, 300}, 150, 0, 0, 0},    {-10, -20, {210, 320}, 10, 20, 0, 0},
        {300, 400, {400, 500}, 0, 0, 300, 400}, {-100, 300, {300, 400}, 100, 0, 0, 300},
    };
    for (const auto& k : cases) {
        const std::string where = std::to_string(k.x) + "," + std::to_string(k.y);
        // Every case gets its own folder and canvas, so no result depends on the moves of an
        // earlier case.
        TempDir dir;
        RecordedCanvas c(flat_painting(dir, 200, 300), 50, 50);
        c->set_target_face(face_file(dir, "1.png", Image::filled(100, 100, {1, 2, 3, 255})));
        ASSERT_TRUE(c->set_pos_x(k.x)) << where;
        ASSERT_TRUE(c->set_pos_y(k.y)) << where;
        EXPECT_EQ(c->pos_x(), k.x) << where;
        EXPECT_EQ(c->pos_y(), k.y) << where;
        EXPECT_EQ(c->bg_size(), k.size) << where;
        EXPECT_EQ(c->bg_paint().width(), k.size.width) << where;
        EXPECT_EQ(c->bg_paint().height(), k.size.height) << where;
        EXPECT_EQ(c->target_paint_x(), k.paint_x) << where;
        EXPECT_EQ(c->target_paint_y(), k.paint_y) << where;
        EXPECT_EQ(c->face_canvas_x(), k.face_x) << where;
        EXPECT_EQ(c->face_canvas_y(), k.face_y) << where;
        EXPECT_EQ(pixel(c->bg_paint(), k.face_x, k.face_y), (Rgba{1, 2, 3, 255})) << where;
        // The painting's bottom right pixel is free of the face at every position in the table, so
        // it shows that the painting was drawn in the right place.
        EXPECT_EQ(pixel(c->bg_paint(), k.paint_x + 199, k.paint_y + 299), (Rgba{90, 120, 150, 255}))
            << where;
        // The four extensions account for all that the canvas has beyond the painting's 200 x 300.
        EXPECT_EQ(c->bg_size().width, 200 + c->left_extend() + c->right_extend()) << where;
        EXPECT_EQ(c->bg_size().height, 300 + c->top_extend() + c->button_extend()) << where;
    }
}

TEST(FaceCanvasLayout, TheValuesReachedDecideTheCanvasNotTheWayThere) {
    // Each sequence ends at (-10, 650): typed key by key, corrected after a slip, stepped by the
    // wheel, or with the face chosen last. Every one gives the canvas that setting the two
    // values at once gives.
    struct Sequence {
        const char* what;
        // For 'f' the number is an index into the faces below, not a coordinate.
        std::vector<std::pair<char, int>> moves;  // 'x', 'y', or 'f' to choose the face
    };
    const Sequence sequences[] = {
        {"typed", {{'f', 0}, {'x', -1}, {'x', -10}, {'y', 6}, {'y', 65}, {'y', 650}}},
        {"slip corrected",
         {{'f', 0},
          {'x', -1},
          {'x', -10},
          {'y', 6},
          {'y', 65},
          {'y', 650},
          {'y', 6500},
          {'y', 650}}},
        {"wheel", {{'f', 0}, {'x', 15}, {'x', -10}, {'y', 900}, {'y', 650}}},
        {"face last", {{'x', -500}, {'x', -10}, {'y', -40}, {'y', 650}, {'f', 0}}},
        {"other face between", {{'f', 0}, {'x', -10}, {'y', 650}, {'f', 1}, {'f', 0}}},
    };
    TempDir dir;
    const auto painting = flat_painting(dir, 456, 700);
    // The second face is much larger: at y = 650 its 900 rows would reach 1550. Going back to the
    // first must shrink the canvas again.
    const std::string faces[] = {
        face_file(dir, "1.png", Image::filled(64, 80, {200, 0, 0, 200})),
        face_file(dir, "1 #1.png", Image::filled(300, 900, {0, 200, 0, 255}))};
    for (const bool blend : {false, true}) {
        RecordedCanvas direct(painting, 40, 30);
        direct->set_is_alpha_paste(blend);
        direct->set_target_face(faces[0]);
        direct->set_pos_x(-10);
        direct->set_pos_y(650);
        // Expected size: 456 + 10 columns, as the face starts 10 to the left, and 650 + 80 = 730
        // rows, as it ends 30 below the painting.
        ASSERT_EQ(direct->bg_size(), (CanvasSize{466, 730}));
        for (const auto& sequence : sequences) {
            RecordedCanvas c(painting, 40, 30);
            c->set_is_alpha_paste(blend);
            for (const auto& [what, value] : sequence.moves) {
                const bool taken = what == 'f'   ? c->set_target_face(faces[value])
                                   : what == 'x' ? c->set_pos_x(value)
                                                 : c->set_pos_y(value);
                // Detours such as 6500 stay within the size limit, so each step must be accepted;
                // a refused one would leave a different state for the comparison.
                ASSERT_TRUE(taken) << sequence.what << " " << what << " " << value;
            }
            EXPECT_EQ(c->bg_size(), direct->bg_size()) << sequence.what;
            EXPECT_EQ(c->bg_paint(), direct->bg_paint()) << sequence.what;
            // A negative position is not handed to the export as such: the face is put at 0 and
            // the painting is moved right by 10 instead.
            EXPECT_EQ(c->export_job().pos_x, 0) << sequence.what;
            EXPECT_EQ(c->export_job().paint_x, 10) << sequence.what;
        }
    }
}

TEST(FaceCanvasLayout, EachMoveSaysHowFarTheCanvasReachesOnItsAxis) {
    TempDir dir;
    RecordedCanvas c(flat_painting(dir, 200, 300), 50, 50);
    c->set_target_face(face_file(dir, "1.png", Image::filled(100, 100, {1, 2, 3, 255})));
    struct Move {
        char axis;
        int value;
        const char* status;  // "" when the move says nothing
    };
    // The moves run in order on one canvas, and each text depends on the state before it. At x =
    // 140 the face ends at 240, 40 past the painting. Coming back inside reports the new size, and
    // moving on within the painting says nothing. The last size is still 250 wide because x stays
    // at 150 while y moves.
    const Move moves[] = {
        {'x', -10, "画布向左扩展10像素"},     {'x', -5, "画布向左扩展5像素"},
        {'x', 20, "尺寸修改为：(200, 300)"},  {'x', 30, ""},
        {'x', 140, "画布向右扩展40像素"},     {'x', 150, "画布向右扩展50像素"},
        {'y', -3, "画布向上扩展3像素"},       {'y', 260, "画布向下扩展60像素"},
        {'y', 100, "尺寸修改为：(250, 300)"},
    };
    for (const auto& move : moves) {
        // Older lines are dropped, so an empty last status really means that this move said
        // nothing.
        c.statuses.clear();
        move.axis == 'x' ? c->set_pos_x(move.value) : c->set_pos_y(move.value);
        EXPECT_EQ(c.last_status(), move.status) << move.axis << " " << move.value;
    }
}

TEST(FaceCanvasLayout, LeftOfThePaintingMovesThePaintingUnderTheFace) {
    TempDir dir;
    RecordedCanvas c(flat_painting(dir, 20, 10, {9, 9, 9, 255}), 40, 40);
    c->set_target_face(face_file(dir, "1.png", Image::filled(4, 4, {200, 0, 0, 255})));
    c->set_pos_x(-6);
    const Image& canvas = c->bg_paint();
    EXPECT_EQ(pixel(canvas, 0, 0), (Rgba{200, 0, 0, 255}));  // the face at x = 0
    // This pixel is below the 4 rows of the face and left of the painting, in the strip that only
    // the widening added.
    EXPECT_EQ(pixel(canvas, 5, 5), (Rgba{}));                // widened: transparent
    EXPECT_EQ(pixel(canvas, 6, 5), (Rgba{9, 9, 9, 255}));    // the painting from x = 6
    // The canvas is only 26 x 10, yet the view handed out keeps its own size of 40 x 40.
    EXPECT_EQ(c.view_w, 40);
    EXPECT_EQ(c.view_h, 40);
}

TEST(FaceCanvasLayout, TheCanvasNeverPassesTheSizeLimit) {
    TempDir dir;
    RecordedCanvas c(flat_painting(dir, 20, 10), 8, 8);
    c->set_target_face(face_file(dir, "1.png", Image::filled(4, 4, {1, 1, 1, 255})));
    // A start other than 0 makes it visible that a refused move keeps the old position and does
    // not reset it.
    c->set_pos_x(3);
    // The first two values pass the limit narrowly: 16384 + 20 columns to the left, and 16381 + 4
    // = 16385 to the right. The last two are so large that the check has to cope with extreme
    // numbers as well.
    const int moves[] = {-max_image_side, max_image_side - 3, 1 << 30, -(1 << 30)};
    for (int v : moves) {
        c.statuses.clear();
        EXPECT_FALSE(c->set_pos_x(v)) << v;
        EXPECT_EQ(c.last_status(), "画布不能超过16384×16384像素，未移动") << v;
        EXPECT_EQ(c->bg_size(), (CanvasSize{20, 10})) << v;
        EXPECT_EQ(c->pos_x(), 3) << v;
        EXPECT_FALSE(c->set_pos_y(v)) << v;
        EXPECT_EQ(c->bg_size(), (CanvasSize{20, 10})) << v;
        EXPECT_EQ(c->pos_y(), 0) << v;
    }
    // Right up to the limit on either side is still allowed.
    EXPECT_TRUE(c->set_pos_x(-(max_image_side - 20)));
    // The face starts 16364 left of the painting, and with the painting's 20 columns this makes
    // exactly 16384.
    EXPECT_EQ(c->bg_size().width, max_image_side);
    EXPECT_TRUE(c->set_pos_x(max_image_side - 4));
    // On the right, 16380 + 4 reaches the same limit, which is why a face of width 5 is refused
    // next.
    EXPECT_EQ(c->bg_size().width, max_image_side);
    // A wider face there would pass it: the face stays as it was.
    c.statuses.clear();
    EXPECT_FALSE(c->set_target_face(face_file(dir, "2.png", Image::filled(5, 4, {2, 2, 2, 255}))));
    EXPECT_EQ(c.last_status(), "画布不能超过16384×16384像素，未换表情");
    EXPECT_EQ(c->target_face().width(), 4);
    EXPECT_EQ(c->bg_size().width, max_image_side);
}

TEST(FaceCanvasView, OffsetIsClampedIntoTheCanvas) {
    struct Case {
        int canvas_w, view_w, value, expected;
    };
    // The offset may run between 0 and canvas minus view. For 300 and 100 that is 0 to 200, so 250
    // becomes 200. When the view is the larger one, the only offset left is the negative
    // difference, 300 - 400 = -100, whatever was asked for.
    const Case cases[] = {
        {300, 400, 0, -100},  {300, 400, 50, -100}, {300, 400, -20, -100}, {300, 400, 999, -100},
        {300, 100, 250, 200}, {300, 100, -5, 0},    {300, 100, 7, 7},      {300, 300, 1, 0},
    };
    for (const auto& k : cases) {
        TempDir dir;
        RecordedCanvas c(flat_painting(dir, k.canvas_w, 30), k.view_w, 10);
        c->set_target_x(k.value);
        EXPECT_EQ(c->view_x(), k.expected) << k.canvas_w << "/" << k.view_w << " " << k.value;
        // This getter gives the clamped offset as text, not the text that was entered.
        EXPECT_EQ(c->target_x(), std::to_string(k.expected));
        EXPECT_EQ(c.view_w, k.view_w);
    }
    TempDir dir;
    RecordedCanvas c(flat_painting(dir, 30, 300, {5, 6, 7, 255}), 10, 400);
    c->set_target_y(3);
    // The same clamp holds for y: 300 - 400 = -100, so the first 100 rows of the view lie before
    // the canvas.
    EXPECT_EQ(c->target_y(), "-100");
    // A view reaching before the canvas shows transparency, then the canvas.
    EXPECT_EQ(c.view[(99 * 10) * 4 + 3], 0);
    // Row 100 of the view is the canvas's row 0. The index counts pixels in rows of 10 and then 4
    // bytes for each.
    EXPECT_EQ(c.view[(100 * 10) * 4], 5);
}

TEST(FaceCanvasView, ANewCanvasClampsTheOffsetAgain) {
    TempDir dir;
    RecordedCanvas c(flat_painting(dir, 100, 50), 80, 40);
    c->set_target_face(face_file(dir, "1.png", Image::filled(10, 10, {1, 2, 3, 255})));
    c->set_pos_x(300);
    // With the face at 300 the canvas is 310 wide, so offsets up to 310 - 80 = 230 are allowed and
    // 200 is kept.
    c->set_target_x(200);
    EXPECT_EQ(c->view_x(), 200);
    c->set_pos_x(0);  // back to the painting's 100 pixels
    // The canvas shrank to 100, and the old offset of 200 is pulled back to 100 - 80 = 20 without
    // being set again.
    EXPECT_EQ(c->view_x(), 20);
    EXPECT_EQ(c->target_x(), "20");
}

TEST(FaceCanvasView, FittedThenZoomedAroundThePointer) {
    TempDir dir;
    RecordedCanvas c(flat_painting(dir, 400, 200, {5, 6, 7, 255}), 100, 100);
    c->set_target_face(face_file(dir, "1.png", Image::filled(10, 10, {200, 0, 0, 255})));
    c->fit_view();
    EXPECT_TRUE(c->view_fitted());
    // The wider side decides: 100 view pixels for 400 canvas columns give 0.25, and the square
    // view then spans 400 canvas rows too.
    EXPECT_DOUBLE_EQ(c->view_scale(), 0.25);
    EXPECT_EQ(c->visible_w(), 400);
    EXPECT_EQ(c->view_y(), 0);  // the canvas's 200 rows at the top of the 400 shown
    EXPECT_EQ(c.view_w, 100);
    EXPECT_EQ(c.view_h, 100);
    // View pixel (50, 25) is canvas point (200, 100), inside the painting. Row 75 below is canvas
    // row 300, past its 200 rows.
    EXPECT_EQ(c.view[(25 * 100 + 50) * 4], 5);
    EXPECT_EQ(c.view[(75 * 100 + 50) * 4 + 3], 0);  // below the canvas: nothing

    c->zoom_view(1.0, 50, 0);  // canvas point (200, 0) stays under the pointer
    EXPECT_FALSE(c->view_fitted());
    // At scale 0.25 the pointer at 50 stood on canvas x 200. At scale 1 it still has 50 pixels to
    // its left, so the view starts at 200 - 50 = 150.
    EXPECT_EQ(c->view_x(), 150);
    EXPECT_EQ(c->view_y(), 0);
    c->zoom_view(4.0, 0, 0);  // each canvas pixel a block of 4
    // At 4 view pixels for each canvas pixel, the 100 wide view shows 25 columns, still starting
    // at 150 because the pointer is at the left edge.
    EXPECT_EQ(c->visible_w(), 25);
    c->set_pos_x(150);
    c->set_pos_y(0);
    // The face was moved to the view's corner, so view pixels 0 to 3 on both axes all show its
    // first pixel. Its 10 columns end at view pixel 39.
    EXPECT_EQ(c.view[(3 * 100 + 3) * 4], 200);
    EXPECT_EQ(c.view[(3 * 100 + 40) * 4], 5);  // canvas x 160: the painting

    c->zoom_view(0.01, 0, 0);  // no further out than the fit
    EXPECT_TRUE(c->view_fitted());
    c->set_pos_x(-400);  // a fitted view fits the canvas again
    // The face at -400 doubles the canvas to 800 columns, and the scale follows without another
    // call to fit.
    EXPECT_DOUBLE_EQ(c->view_scale(), 100.0 / 800);
}

TEST(FaceCanvasMinSize, TheCanvasIsAlreadyTheSmallest) {
    TempDir dir;
    RecordedCanvas c(flat_painting(dir, 200, 300), 100, 100);
    c->set_target_face(face_file(dir, "1.png", Image::filled(60, 60, {1, 2, 3, 255})));
    c->set_pos_x(-40);
    c->set_pos_y(20);
    // The canvas already has this size after the moves, so nothing changes here, but the size is
    // reported all the same.
    c->min_size();
    EXPECT_EQ(c->bg_size(), (CanvasSize{240, 300}));
    EXPECT_EQ(c->target_paint_x(), 40);
    EXPECT_EQ(c->target_paint_y(), 0);
    EXPECT_EQ(c->face_canvas_x(), 0);
    EXPECT_EQ(c->face_canvas_y(), 20);
    EXPECT_EQ(c.last_status(), "尺寸修改为：(240, 300)");
    EXPECT_EQ(pixel(c->bg_paint(), 0, 20), (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(pixel(c->bg_paint(), 40, 0), (Rgba{90, 120, 150, 255}));
    // A face inside the painting leaves the painting's size.
    c->set_pos_x(10);
    c->min_size();
    // Moving the face inside has already taken the 40 extra columns away; asking for the smallest
    // size keeps the painting's own and never cuts into it.
    EXPECT_EQ(c->bg_size(), (CanvasSize{200, 300}));
    EXPECT_EQ(c.last_status(), "尺寸修改为：(200, 300)");
}

TEST(FaceCanvasCompose, WithoutAFaceThePaintingIsComposedAlone) {
    TempDir dir;
    RecordedCanvas c(flat_painting(dir, 6, 4, {40, 50, 60, 255}), 6, 4);
    const Image painting = Image::filled(6, 4, {40, 50, 60, 255});
    // With no face chosen, the blend setting, the position and the smallest-size step must all
    // leave the painting as it is. Moving to y = 2 does not extend the canvas either.
    c->set_is_alpha_paste(true);
    EXPECT_EQ(c->bg_paint(), painting);
    c->set_is_alpha_paste(false);
    c->set_pos_y(2);
    EXPECT_EQ(c->bg_paint(), painting);
    c->min_size();
    EXPECT_EQ(c->bg_paint(), painting);
    EXPECT_EQ(c->target_face().width(), 0);
}

TEST(FaceCanvasCompose, PlainPasteReplacesAndBlendMixes) {
    TempDir dir;
    RecordedCanvas c(flat_painting(dir, 4, 4, {200, 200, 200, 255}), 4, 4);
    c->set_target_face(face_file(dir, "1.png", Image::filled(2, 2, {100, 100, 100, 128})));
    // Without blending the face's bytes replace the canvas's, alpha included, so the canvas turns
    // half transparent there.
    EXPECT_EQ(pixel(c->bg_paint(), 0, 0), (Rgba{100, 100, 100, 128}));
    c->set_is_alpha_paste(true);
    // Changing the setting composes the canvas again at once, from the untouched painting: 99 + 50
    // = 149, and the larger alpha of 255.
    EXPECT_EQ(pixel(c->bg_paint(), 0, 0), (Rgba{149, 149, 149, 255}));
    EXPECT_EQ(pixel(c->bg_paint(), 3, 3), (Rgba{200, 200, 200, 255}));
    // A face that cannot be read leaves the current one.
    EXPECT_ANY_THROW(c->set_target_face(files::to_utf8(dir.path() / "gone.png")));
    // The failed load must come before any change to the state, so the old face of width 2 is
    // still in place.
    EXPECT_EQ(c->target_face().width(), 2);
}

TEST(FaceCanvasConstruction, RestoresThePaintingAndRefusesAnEmptyView) {
    TempDir dir;
    const fixtures::Painting p = fixtures::make_painting({.width = 40, .height = 56, .pieces = 6});
    const fixtures::PaintingFiles written = fixtures::write_painting(p, dir.path() / "in");
    auto item = std::make_shared<PerInfo>("painting", "甲");
    item->set_tex_path(files::to_utf8(written.texture));
    item->set_mesh_path(files::to_utf8(written.mesh));
    RecordedCanvas c(item, 10, 10);
    // The painting is put together again from the texture and mesh files and must equal the
    // picture the fixture was cut from, pixel for pixel.
    EXPECT_EQ(c->target_img(), p.expected);
    EXPECT_EQ(c->bg_paint(), p.expected);  // the black canvas is fully covered
    EXPECT_EQ(c->target_size(), (CanvasSize{40, 56}));

    // Each side of the view is checked on its own, so a zero width and a zero height are both
    // refused with the error for bad values.
    EXPECT_THROW(FaceCanvas(item, 0, 10, {}, {}), ValueError);
    EXPECT_THROW(FaceCanvas(item, 10, 0, {}, {}), ValueError);
    // A ready item whose mesh cannot be used makes no canvas.
    item->set_mesh_path(dir.touch("broken-mesh.obj", "f 9/9/9 9/9/9 9/9/9\n"));
    // The mesh file has a single face that points to vertex 9 and defines no vertices, so building
    // the canvas must throw instead of giving an empty one.
    EXPECT_ANY_THROW(FaceCanvas(item, 10, 10, {}, {}));
}

}  // namespace
}  // namespace kestrune::testing
