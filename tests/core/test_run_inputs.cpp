// Nothing a run writes replaces one of its inputs: the identity of files under any spelling, and
// every writer of the core (batch export in each grouping and its copy phase, single export,
// face exports), each failing the one output with a clear reason and writing the rest.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "image/png_codec.h"
#include "painting_fixture.h"
#include "platform/files.h"
#include "restore_thread_support.h"
#include "static_classes/image_deal.h"
#include "structs_classes/run_inputs.h"
#include "test_face_canvas_support.h"
#include "thread_classes/face_export.h"

namespace kestrune::testing {
namespace {

// The path of the input that would be replaced follows directly after this text, in the form it
// was recorded.
constexpr const char* refusal = "不能覆盖本次用到的输入文件：";

TEST(RunInputs, KnowsAnInputUnderEverySpelling) {
    TempDir dir;
    const fs::path texture = files::from_utf8(dir.touch("a/tex.png", "texture"));
    const fs::path other = files::from_utf8(dir.touch("a/other.png", "other"));
    fs::create_directories(dir.path() / "b");
    RunInputs inputs;
    inputs.add(texture);
    inputs.add(dir.path() / "missing.png");  // records nothing
    inputs.add_utf8(empty_path);

    // The answer is the path as it was added and not as it was asked for, so a message can name
    // the input the way the user knows it.
    EXPECT_EQ(inputs.replaced_by(texture), texture);
    // The folder b has to exist, because the system walks through it to resolve the dots after it.
    EXPECT_EQ(inputs.replaced_by(dir.path() / "b" / ".." / "a" / "tex.png"), texture);
    EXPECT_EQ(inputs.replaced_by(other), std::nullopt);
    // Only files that exist have an identity to record, so a missing one is not recognised even
    // under the very same spelling.
    EXPECT_EQ(inputs.replaced_by(dir.path() / "missing.png"), std::nullopt);
    // The folder that holds an input is not itself one, so writing next to an input stays
    // possible.
    EXPECT_EQ(inputs.replaced_by(dir.path() / "a"), std::nullopt);

    // Not every file system or account may create links. The error code takes the failure without
    // an exception, and the check is left out there.
    std::error_code no_link;
    fs::create_hard_link(texture, dir.path() / "hard.png", no_link);
    if (!no_link) {
        // A hard link is a second name for the same file with nothing in its path to show it, so
        // this needs the file's identity and not a comparison of paths.
        EXPECT_EQ(inputs.replaced_by(dir.path() / "hard.png"), texture);
    }
    fs::create_symlink(texture, dir.path() / "soft.png", no_link);
    if (!no_link) {
        EXPECT_EQ(inputs.replaced_by(dir.path() / "soft.png"), texture);
    }

    try {
        inputs.check(texture);
        ADD_FAILURE() << "no refusal";
    } catch (const InputOverwriteError& e) {
        EXPECT_EQ(e.what(), refusal + files::to_utf8(texture));
    }
    EXPECT_NO_THROW(inputs.check(other));
}

// Exports whose targets are where their items' files lie.
class OutputIsInput : public RestoreThreadRun {
  protected:
    // A painting whose texture and mesh lie in `folder`.
    void painting_in(const fs::path& folder, const std::string& name) {
        // The seed goes up with each painting, so no two share one and a mix-up would show in the
        // bytes.
        const fixtures::Painting p =
            fixtures::make_painting({.width = 12, .height = 16, .pieces = 4, .seed = ++seed_});
        const auto made = fixtures::write_painting(p, folder, name);
        // The name is entered first, since the texture and the mesh are then attached to the entry
        // by that name.
        work_.append_name(name, names_);
        work_.set_tex(u8(made.texture), name);
        work_.set_mesh(u8(made.mesh), name);
    }
    // No mesh is set, so the item belongs to those that can't be restored and goes through the
    // copy phase.
    void texture_in(const fs::path& folder, const std::string& name) {
        fs::create_directories(folder);
        write_png(folder / (name + ".png"), fixtures::make_noise(5, 3, ++seed_));
        work_.append_name(name, names_);
        work_.set_tex(u8(folder / (name + ".png")), name);
    }
    // The full path is the key, so the files can be read again after the run without knowing the
    // root.
    std::map<std::string, std::string> contents(const fs::path& root) const {
        std::map<std::string, std::string> all;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) all[u8(entry.path())] = files::read_file(entry.path());
        }
        return all;
    }
};

TEST_F(OutputIsInput, EveryGroupingFailsWhatWouldReplaceAnInputAndWritesTheRest) {
    struct Case {
        int group;
        std::string painting_folder;  // under the output folder: where abc_2's painting goes
        std::string copy_folder;      // where xyz's copy goes
    };
    // With localised names off, abc_2 goes into abc under grouping 1. Under grouping 3 paintings
    // and copies have separate folders, so the two inputs have to be laid in different places.
    const std::vector<Case> cases = {
        {0, "", ""}, {1, "abc", ""}, {2, "皮肤", ""}, {3, "还原", "拷贝"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("group " + std::to_string(c.group));
        work_ = PerWorkList();
        const fs::path out = dir_.path() / ("out" + std::to_string(++n));
        // The texture is saved as abc_2.png in the very folder where the export would write a file
        // of that name, so source and target are one file.
        painting_in(out / files::from_utf8(c.painting_folder), "abc_2");
        texture_in(out / files::from_utf8(c.copy_folder), "xyz");
        painting("abc_h");  // elsewhere: written as usual
        const auto inputs_before = contents(out);
        const json::Json setting = settings(c.group, false, true);

        // This worker is never run. It is asked in advance for the first clash, and the paintings
        // come before the copies, so it names abc_2 and not xyz.
        RestoreThread check(1, "check", work_.build_able(), work_.build_unable(), reporter_,
                            setting, names_, u8(out));
        const auto clash = check.first_input_overwrite();
        ASSERT_TRUE(clash.has_value());
        EXPECT_EQ(clash->name, "abc_2");

        const RestoreSummary summary = run(setting, out);
        EXPECT_EQ(summary.restored, 1u);
        EXPECT_EQ(summary.copied, 0u);
        // One failure from the restore phase and one from the copy phase, in that order, and
        // neither keeps abc_h from being written.
        ASSERT_EQ(summary.failures.size(), 2u);
        EXPECT_EQ(summary.failures[0].name, "abc_2");
        EXPECT_EQ(summary.failures[1].name, "xyz");
        for (const auto& failure : summary.failures)
            EXPECT_TRUE(failure.message.starts_with(refusal)) << failure.message;
        // The snapshot includes the mesh of abc_2 as well as both textures, and the bytes of each
        // must be as before.
        for (const auto& [file, bytes] : inputs_before)
            EXPECT_EQ(files::read_file(files::from_utf8(file)), bytes) << file;
        // abc_h is a wedding skin by its ending, hence 婚纱 under grouping 2, where abc_2 goes to
        // 皮肤.
        const std::string abc_h_folder = c.group == 0   ? ""
                                         : c.group == 1 ? "abc/"
                                         : c.group == 2 ? "婚纱/"
                                                        : "还原/";
        expect_painting(out / files::from_utf8(abc_h_folder + "abc_h.png"), "abc_h");
    }
}

TEST_F(OutputIsInput, ASingleExportOverItsOwnTextureFails) {
    painting("abc_2");
    const PerWorkList::Item item = work_.get("abc_2");
    const std::string texture = item->tex_path();
    const std::string bytes = files::read_file(files::from_utf8(texture));
    // The path chosen for the single export is the item's own texture, as when a user picks the
    // source in the save dialog.
    item->set_single_path(texture);
    const RestoreOutcome outcome = ImageWork::restore_tool(*item, PngCompression::fast);
    // The refusal comes back in the outcome here and not as an exception, with the same text as in
    // a batch.
    EXPECT_FALSE(outcome.is_ok);
    EXPECT_EQ(outcome.message, refusal + texture);
    EXPECT_EQ(files::read_file(files::from_utf8(texture)), bytes);
}

TEST(FaceOutputIsInput, NeitherFaceExportReplacesThePaintingOrAFace) {
    TempDir dir;
    // The painting's texture lies where the first face's output goes.
    const fs::path texture_file = dir.path() / "out" / files::from_utf8("甲-3-1.png");
    fs::create_directories(texture_file.parent_path());
    write_png(texture_file, Image::filled(8, 6, {1, 2, 3, 255}));
    const std::string texture = files::to_utf8(texture_file);
    auto item = std::make_shared<PerInfo>("painting", "甲");
    item->set_tex_path(texture);
    item->set_must_able(true);
    RecordedCanvas c(item, 8, 6);
    // Both faces belong to number 3 and are told apart by the last figure of the output, so they
    // go to 甲-3-1.png and 甲-3-2.png. The first of these is where the painting's texture lies.
    const std::vector<std::string> faces = {
        face_file(dir, "f/3.png", Image::filled(3, 3, {9, 8, 7, 255})),
        face_file(dir, "f/3 #1.png", Image::filled(3, 3, {7, 8, 9, 255}))};
    c->set_input_values(face_groups(faces));
    c->set_target_face(faces[0]);
    c->set_save_path(files::to_utf8(dir.path() / "out"));
    const std::string before = files::read_file(files::from_utf8(texture));

    // The clash can be found from the job alone, before anything is written.
    EXPECT_EQ(face_export_overwrite(c->export_job()), texture);
    const FaceExportSummary summary = run_face_export(c->export_job(), [](const std::string&) {});
    ASSERT_EQ(summary.failures.size(), 1u);
    EXPECT_NE(summary.failures[0].find(refusal + texture), std::string::npos)
        << summary.failures[0];
    // The second face is still written, as in the batch: the refusal costs one output and not the
    // whole export.
    EXPECT_EQ(summary.written, std::vector<std::string>{files::to_utf8(
                                   dir.path() / "out" / files::from_utf8("甲-3-2.png"))});
    EXPECT_EQ(files::read_file(files::from_utf8(texture)), before);

    // The target is faces[0], yet saving over faces[1] is refused too: the faces loaded as input
    // count and not just the one being shown. Here the refusal is thrown to the caller.
    EXPECT_THROW(c->save_current(files::from_utf8(faces[1])), InputOverwriteError);
    EXPECT_THROW(c->save_current(files::from_utf8(texture)), InputOverwriteError);
    EXPECT_EQ(read_png(files::from_utf8(faces[1])), Image::filled(3, 3, {7, 8, 9, 255}));
}

}  // namespace
}  // namespace kestrune::testing
