// A failed allocation in the preview and in the face export is told as the batch export tells
// it: "内存不足" with the item's name, never the library's bare exception text.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

#include "image/png_codec.h"
#include "painting_fixture.h"
#include "platform/files.h"
#include "temp_dir.h"
#include "thread_classes/face_export.h"
#include "thread_classes/kept_painting.h"
#include "thread_classes/quick_view.h"

namespace kestrune {
namespace {

using testing::TempDir;

// The preview's text when making the item's painting runs out of memory.
std::string preview_text(const std::shared_ptr<PerInfo>& item) {
    KeptPainting kept([](const PerInfo&) -> Image { throw std::bad_alloc(); });
    return make_preview(item, 20, 20, false, kept).text;
}

TEST(OutOfMemory, PreviewAndFaceExportSayItWithTheItemsName) {
    TempDir dir;
    const auto painting = fixtures::make_painting({.width = 60, .height = 90});
    const auto paths = fixtures::write_painting(painting, dir.path());
    auto ready = std::make_shared<PerInfo>("p", "乙");
    ready->set_tex_path(files::to_utf8(paths.texture));
    ready->set_mesh_path(files::to_utf8(paths.mesh));
    auto texture = std::make_shared<PerInfo>("t", "甲");
    texture->set_tex_path(files::to_utf8(paths.texture));

    const std::string face = dir.touch("3.png");
    write_png(files::from_utf8(face), Image::filled(4, 4, {1, 2, 3, 255}));
    FaceExportJob job;
    job.canvas_width = job.canvas_height = 8;
    job.face_width = job.face_height = 4;
    job.save_path = files::to_utf8(dir.path() / "faces");
    job.cn_name = "丙";
    job.groups = {{"3", {face}}};
    const auto face_export_text = [&] {
        std::string last;
        run_face_export(
            job,
            [&](const std::string& text) {
                if (text.starts_with("接头失败")) last = text;
            },
            [](const std::filesystem::path&) -> Image { throw std::bad_alloc(); });
        return last;
    };

    struct Case {
        const char* what;
        std::function<std::string()> told;
        std::string expected_start, expected_end;
    } const cases[] = {
        // A restore is told with the sizes it needs, as the batch export tells it.
        {"preview of a ready item", [&] { return preview_text(ready); },
         "乙:无法预览（内存不足：还原 乙 需要约 ",
         " MiB（贴图 " + std::to_string(painting.texture.width()) + "×" +
             std::to_string(painting.texture.height()) + "，画布 60×90））"},
        {"preview of a texture", [&] { return preview_text(texture); },
         "甲:无法预览（内存不足：甲）", ""},
        {"face export", face_export_text, "接头失败：内存不足：丙-3-1", ""},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        const std::string told = c.told();
        ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(told.starts_with(c.expected_start)) << c.what << ": " << told;
        EXPECT_TRUE(told.ends_with(c.expected_end)) << c.what << ": " << told;
        EXPECT_EQ(told.find("bad_alloc"), std::string::npos) << c.what << ": " << told;
    }
}

}  // namespace
}  // namespace kestrune
