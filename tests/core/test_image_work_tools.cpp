// The restore applied to work items: export outcomes, the forced-ready rule, preview fitting and
// the separate cut-outs.
#include <gtest/gtest.h>

#include <string>

#include "static_classes/image_deal.h"
#include "structs_classes/per_info.h"
#include "test_image_work_fixtures.h"

namespace kestrune {
namespace {

using testing::numbered;
using testing::TempDir;

// A texture coordinate for pixel `px` of a side of `size` pixels, as an exporter writes it.
std::string coord(int px, int size) {
    // For px == size the division would give 1000000, seven digits, and 6 - 7 would wrap round to
    // a huge unsigned count of zeros.
    if (px == size) return "0.999999";
    std::string digits = std::to_string(px * 1000000 / size);
    return "0." + std::string(6 - digits.size(), '0') + digits;
}

// A mesh on an 8x8 texture whose face k cuts texture pixel (k, 0) to canvas pixel (k, 0).
std::string strip_mesh(int faces) {
    std::string text = "# strip\ng strip\n";
    for (int k = 0; k < faces; ++k) {
        const std::string x0 = std::to_string(k), x1 = std::to_string(k + 1);
        // Face k spans x from -k to -(k + 1) and y from 0 to 1, so 4 faces make a painting of 4 x
        // 1.
        text += "v -" + x0 + " 1 0\nv -" + x1 + " 0 0\nv -" + x1 + " 1 0\n";
        // 0.875 is 7/8, one texture row below the top edge, so a face covers a single pixel of the
        // 8 x 8 texture.
        text += "vt " + coord(k, 8) + " 0.999999\nvt " + coord(k + 1, 8) + " 0.875000\nvt " +
                coord(k + 1, 8) + " 0.999999\n";
    }
    for (int k = 0; k < faces; ++k) {
        // OBJ numbers count from 1 and each face owns three: face 1 gets 4, 5 and 6. The v and vt
        // lines run in step, so the first number fits both lists.
        const int b = 3 * k + 1;
        text += "f " + std::to_string(b) + "/1/1 " + std::to_string(b + 1) + "/1/1 " +
                std::to_string(b + 2) + "/1/1\n";
    }
    return text;
}

struct Painting {
    TempDir dir;
    std::string tex, mesh;
    explicit Painting(int faces) {
        tex = dir.touch("p.png");
        write_png(files::from_utf8(tex), numbered(8, 8));
        mesh = dir.touch("p-mesh.obj", strip_mesh(faces));
    }
};

TEST(ImageWorkTools, SplitOnlyWritesEveryOtherFace) {
    for (const auto& [faces, files_written] : {std::pair{4, 2}, std::pair{5, 3}}) {
        Painting p(faces);
        PerInfo item("p", "甲");
        item.set_tex_path(p.tex);
        item.set_mesh_path(p.mesh);
        // The texture and mesh lie in the temporary directory itself, so the pieces need their own
        // for the count to be right.
        const auto out = p.dir.path() / "out";
        std::filesystem::create_directory(out);
        ImageWork::split_only_one(item, out);
        int written = 0;
        for (const auto& entry : std::filesystem::directory_iterator(out)) {
            (void)entry;
            ++written;
        }
        EXPECT_EQ(written, files_written) << faces << " faces";
        // Piece numbers have no gaps although faces are skipped: of 5 faces the first, third and
        // fifth become 1, 2 and 3.
        for (int count = 1; count <= files_written; ++count) {
            const Image piece =
                read_png(out / files::from_utf8("甲-" + std::to_string(count) + ".png"));
            // face 2*count-1 cut texture pixel (2*count-2, 0)
            EXPECT_EQ(testing::pixel(piece, 0, 0),
                      testing::pixel(numbered(8, 8), 2 * count - 2, 0));
        }
    }
}

TEST(ImageWorkTools, SplitOnlyForcedWritesTheTextureAndKeepsEarlierPiecesOnFailure) {
    Painting p(3);
    PerInfo item("p", "a/b");
    item.set_tex_path(p.tex);
    item.set_mesh_path(p.mesh);
    // The flag wins over the usable mesh here, unlike in restore_tool: the whole texture is
    // written, with no number in its name.
    item.set_must_able(true);
    ImageWork::split_only_one(item, p.dir.path());
    EXPECT_EQ(read_png(p.dir.path() / "a-b.png"), numbered(8, 8));

    // A face past the end of the lists fails; the pieces before it stay.
    PerInfo broken("q", "乙");
    broken.set_tex_path(p.tex);
    std::string mesh = strip_mesh(1);
    // The repeated face takes the second place, which is skipped, so the bad one stands third,
    // where a piece is due.
    mesh += "f 1/1/1 2/1/1 3/1/1\nf 9/1/1 9/1/1 9/1/1\n";
    broken.set_mesh_path(p.dir.touch("bad-mesh.obj", mesh));
    EXPECT_THROW(ImageWork::split_only_one(broken, p.dir.path()), IndexError);
    EXPECT_TRUE(std::filesystem::exists(p.dir.path() / files::from_utf8("乙-1.png")));
}

TEST(ImageWorkTools, RestoreToolOutcomes) {
    Painting p(2);
    // The blocks share this file, so the second must replace the 8 pixel wide texture left by the
    // first.
    const auto target = p.dir.path() / "out.png";
    {
        // Forced ready without a mesh: the texture is exported unchanged.
        PerInfo item("p", "甲");
        item.set_tex_path(p.tex);
        item.set_must_able(true);
        item.set_single_path(files::to_utf8(target));
        const auto outcome = ImageWork::restore_tool(item);
        EXPECT_TRUE(outcome.is_ok);
        EXPECT_EQ(outcome.message, "成功还原：甲");
        EXPECT_EQ(read_png(target), numbered(8, 8));
    }
    {
        // Really ready: restored even with the flag set.
        PerInfo item("p", "甲");
        item.set_tex_path(p.tex);
        item.set_mesh_path(p.mesh);
        item.set_must_able(true);
        item.set_single_path(files::to_utf8(target));
        EXPECT_TRUE(ImageWork::restore_tool(item).is_ok);
        EXPECT_EQ(read_png(target).width(), 2);
    }
    {
        PerInfo item("p", "甲");
        item.set_tex_path(p.tex);
        item.set_mesh_path(p.dir.touch("novertex-mesh.obj", "f 1/1/1 1/1/1 1/1/1\n"));
        item.set_single_path(files::to_utf8(target));
        // A face pointing into an empty vertex list comes back as a failed outcome, not as an
        // exception.
        const auto outcome = ImageWork::restore_tool(item);
        EXPECT_FALSE(outcome.is_ok);
        EXPECT_EQ(outcome.message.rfind("math", 0), 0u) << outcome.message;
    }
    {
        PerInfo item("p", "甲");
        item.set_tex_path(files::to_utf8(p.dir.path() / "missing.png"));
        item.set_mesh_path(p.mesh);
        item.set_single_path(files::to_utf8(target));
        // A missing texture is thrown, not returned, so a caller has to deal with both ways of
        // failing.
        EXPECT_THROW(ImageWork::restore_tool(item), IoError);
    }
}

TEST(ImageWorkTools, NoSavePreviewFitsTheRestoredPainting) {
    Painting p(4);
    const Fitted fitted = ImageWork::restore_tool_no_save(p.mesh, p.tex, 8, 6);
    // These are the sizes of the restored painting before fitting; the image itself fills the 8 x
    // 6 asked for.
    EXPECT_EQ(fitted.width, 4);
    EXPECT_EQ(fitted.height, 1);
    EXPECT_EQ(fitted.image.width(), 8);
    EXPECT_EQ(fitted.image.height(), 6);
}

}  // namespace
}  // namespace kestrune
