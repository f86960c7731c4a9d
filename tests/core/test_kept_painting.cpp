// The kept preview painting: made once for an item and found again while the item, its two paths
// and its readiness stay as they were; made anew after any of them changes, after a drop, for a
// painting past the limit, and when a drop came while it was being made.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "image/png_codec.h"
#include "platform/files.h"
#include "temp_dir.h"
#include "thread_classes/kept_painting.h"
#include "thread_classes/quick_view.h"

namespace kestrune {
namespace {

using testing::TempDir;

class KeptPaintingTest : public ::testing::Test {
  protected:
    std::shared_ptr<PerInfo> item(const std::string& name) {
        auto info = std::make_shared<PerInfo>(name, name);
        const std::string tex = dir_.touch(name + ".png"), mesh = dir_.touch(name + "-mesh.obj");
        info->set_tex_path(tex);
        info->set_mesh_path(mesh);
        return info;
    }

    // Counts the paintings made; each is a 4 x 4 picture (64 bytes).
    KeptPainting::Make counting() {
        return [this](const PerInfo&) {
            ++made_;
            if (during_make_) during_make_();
            return Image::filled(4, 4, Rgba{1, 2, 3, 4});
        };
    }

    TempDir dir_;
    int made_ = 0;
    std::function<void()> during_make_;
};

TEST_F(KeptPaintingTest, MadeOnceWhileItsSourceStaysTheSame) {
    KeptPainting kept(counting());
    const auto a = item("a"), b = item("b");
    const auto first = kept.painting_for(a);
    EXPECT_EQ(kept.painting_for(a), first);
    EXPECT_EQ(made_, 1);
    EXPECT_TRUE(kept.holds());

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::string other_tex = dir_.touch("other.png");
    const Step steps[] = {
        {"another texture", [&] { a->set_tex_path(other_tex); }},
        {"another mesh", [&] { a->set_mesh_path(dir_.touch("other-mesh.obj")); }},
        {"no longer ready", [&] { a->set_mesh_path("Empty"); }},
        {"a drop", [&] { kept.drop(); }},
        {"another item in between", [&] { kept.painting_for(b); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = made_;
        step.change();
        kept.painting_for(a);
        kept.painting_for(a);
        EXPECT_EQ(made_, before + 1 + (std::string(step.what) == "another item in between"));
    }

    // Another item's request lets go of the painting before anything is made for it.
    kept.drop_unless(a);
    EXPECT_TRUE(kept.holds());
    kept.drop_unless(b);
    EXPECT_FALSE(kept.holds());
}

TEST_F(KeptPaintingTest, LargePaintingsFailuresAndDropsMeanwhileAreNotKept) {
    const auto a = item("a");
    KeptPainting small_limit(counting(), 63);
    small_limit.painting_for(a);
    small_limit.painting_for(a);
    EXPECT_EQ(made_, 2);
    EXPECT_FALSE(small_limit.holds());

    made_ = 0;
    KeptPainting kept(counting());
    during_make_ = [&] { kept.drop(); };  // the user chose another node meanwhile
    kept.painting_for(a);
    during_make_ = nullptr;
    kept.painting_for(a);
    EXPECT_EQ(made_, 2);
    EXPECT_TRUE(kept.holds());

    KeptPainting failing([](const PerInfo&) -> Image { throw std::runtime_error("unreadable"); });
    EXPECT_THROW(failing.painting_for(a), std::runtime_error);
    EXPECT_FALSE(failing.holds());
}

TEST_F(KeptPaintingTest, ARefitFitsTheKeptPaintingWithoutReadingTheFiles) {
    // A texture-only item: its preview is the texture, read once.
    auto info = std::make_shared<PerInfo>("t", "甲");
    const auto tex = dir_.path() / "t.png";
    write_png(tex, Image::filled(60, 90, Rgba{200, 10, 10, 255}));
    info->set_tex_path(files::to_utf8(tex));
    int reads = 0;
    KeptPainting kept([&](const PerInfo& item) {
        ++reads;
        return preview_painting(item);
    });
    const PreviewResult first = make_preview(info, 40, 30, false, kept);
    const PreviewResult refit = make_preview(info, 80, 50, false, kept);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(refit.text, "原始文件预览：甲；尺寸：(60, 90)");
    ASSERT_TRUE(refit.picture);
    EXPECT_EQ(refit.picture->width(), 80);
    EXPECT_EQ(*refit.picture, *make_preview(*info, 80, 50).picture);
}

}  // namespace
}  // namespace kestrune
