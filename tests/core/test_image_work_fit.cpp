// Fitting a picture into a view: scale, rounding, placement, clipping and the reported size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "static_classes/image_deal.h"
#include "test_image_work_fixtures.h"

namespace {

using namespace kestrune;
using namespace kestrune::testing;

Image palette_pair() {
    Image image(2, 1, PixelFormat::Palette);
    image.set_palette({{10, 20, 30, 40}, {50, 60, 70, 255}});
    image.data()[1] = 1;
    return image;
}

// i % 3 gives each three-byte pixel the same colour (90, 91, 92), which lets the case that scales
// it expect that one colour at every place.
Image rgb_filled(int w, int h) {
    Image image(w, h, PixelFormat::RGB);
    for (std::size_t i = 0; i < image.bytes().size(); ++i) image.data()[i] = 90 + i % 3;
    return image;
}

TEST(FitTransform, ScalesRoundsAndCentres) {
    struct Case {
        const char* name;
        Image pic;
        int width, height;
        bool resize;
        int x, y, w, h;  // where the picture lands, at what size
    };
    const Rgba red{200, 10, 20, 255};
    // The scale is the smaller of the two side ratios: 1000 x 333 in 500 x 500 gives 0.5, so 500 x
    // 166.5, and halves go to the even number, 166. The place is half the space left, (500 - 166)
    // / 2 = 167. Unscaled, 3 in 6 leaves 1.5, which goes to 2.
    const std::vector<Case> cases = {
        {"shrink to width", Image::filled(200, 100, red), 100, 100, true, 0, 25, 100, 50},
        {"enlarge", Image::filled(100, 100, red), 300, 200, true, 50, 0, 200, 200},
        {"166.5 rounds to 166", Image::filled(1000, 333, red), 500, 500, true, 0, 167, 500, 166},
        {"tall painting in a wide view", Image::filled(600, 900, red), 400, 300, true, 100, 0, 200,
         300},
        {"a side rounding to 0 keeps 1 pixel", Image::filled(1000, 1, red), 10, 10, true, 0, 4, 10,
         1},
        {"opaque RGB", rgb_filled(3, 3), 6, 6, true, 0, 0, 6, 6},
        {"same size is a copy", numbered(4, 4), 4, 4, true, 0, 0, 4, 4},
        {"-0.5 rounds to 0", numbered(5, 5), 4, 4, false, 0, 0, 5, 5},
        {"-1 shows the centre", numbered(6, 6), 4, 4, false, -1, -1, 6, 6},
        {"0.5 rounds to 0", numbered(2, 2), 3, 3, false, 0, 0, 2, 2},
        {"1.5 rounds to 2", numbered(3, 3), 6, 6, false, 2, 2, 3, 3},
        {"uneven sides", numbered(3, 5), 7, 7, false, 2, 1, 3, 5},
        {"palette unscaled", palette_pair(), 4, 3, false, 1, 1, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Fitted fitted = ImageWork::pic_size_transform(c.pic, c.width, c.height, c.resize);
        // The reported size is that of the picture before scaling, even when the view shows it
        // larger or smaller.
        EXPECT_EQ(fitted.width, c.pic.width());
        EXPECT_EQ(fitted.height, c.pic.height());
        const Image src = c.pic.to_rgba();
        const bool scaled = c.w != c.pic.width() || c.h != c.pic.height();
        expect_pixels(fitted.image, c.width, c.height, [&](int x, int y) {
            const int sx = x - c.x;
            const int sy = y - c.y;
            // Also keeps pixel() in range. With the picture placed at -1, view pixel (0, 0) shows
            // source pixel (1, 1).
            if (sx < 0 || sy < 0 || sx >= c.w || sy >= c.h) return kClearWhite;
            // Scaled cases use one-colour pictures, which the filter must keep exactly.
            return scaled ? pixel(src, 0, 0) : pixel(src, sx, sy);
        });
    }
}

TEST(FitTransform, EmptyViewsAndPictures) {
    const Image pic = numbered(6, 9);
    // An empty view gives an empty image, yet the picture's own size is still reported.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{0, 10}, {10, 0}, {0, 0}}) {
        const Fitted fitted = ImageWork::pic_size_transform(pic, w, h);
        EXPECT_TRUE(fitted.image.empty());
        EXPECT_EQ(fitted.width, 6);
        EXPECT_EQ(fitted.height, 9);
    }
    // An empty picture is not a failure: the view comes back full size and clear.
    const Fitted nothing = ImageWork::pic_size_transform(Image(), 5, 4);
    EXPECT_EQ(nothing.image, Image::filled(5, 4, kClearWhite));
    EXPECT_EQ(nothing.width, 0);
}

TEST(FitTransform, FromFile) {
    TempDir dir;
    const fs::path path = dir.path() / "pic.png";
    write_png(path, numbered(3, 5));
    // View and picture have the same size, so the result must equal the source pixel for pixel.
    const Fitted fitted = ImageWork::pic_transform(path, 3, 5);
    EXPECT_EQ(fitted.image, numbered(3, 5));
    EXPECT_EQ(fitted.width, 3);
    expect_failure<IoError>([&] { ImageWork::pic_transform(dir.path() / "gone.png", 4, 4); },
                            "gone.png");
}

}  // namespace
