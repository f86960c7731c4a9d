// Face files and groups, and the exports of the face canvas: the current combination and every
// face of the current size, with its numbering gaps, failures and the one-at-a-time rule.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "test_face_canvas_support.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

// Checks how face file names become group keys, how dropped paths become ordered groups, and what
// the face canvas writes on export. The first two tests call plain functions, while the rest drive
// a RecordedCanvas over a flat painting and compare the files with bg_paint(). FaceExportAll
// prepares four faces in two groups. Its tests choose a target face first, since that choice gives
// the size to export, then start the run and wait on the shared FaceExports before they look at
// the folder.
TEST(FaceFiles, KeysOfFaceNames) {
    // An empty key stands for a name that is no face. The number suffix needs white space before
    // the # and digits after it, so "3 #1.png" gives "3" but "3#1.png" and "3 #.png" give nothing.
    // The extension passes as .png or .PNG, not as .Png.
    const std::pair<const char*, const char*> cases[] = {
        {"3.png", "3"},      {"3 #1.png", "3"}, {"3 #2.PNG", "3"},    {"01.png", "01"},
        {"3\t#12.png", "3"}, {"a3.png", ""},    {"3.Png", ""},        {"3-1.png", ""},
        {"3#1.png", ""},     {"3 #.png", ""},   {"3 #1.png.bak", ""}, {".png", ""},
    };
    for (const auto& [name, key] : cases) {
        const auto found = face_key(name);
        EXPECT_EQ(found.value_or(""), key) << name;
    }
}

TEST(FaceFiles, GroupsKeepDropOrderAndSkipOtherPaths) {
    TempDir dir;
    const std::string a1 = dir.touch("5 #1.png"), b = dir.touch("2.png"), a0 = dir.touch("5.png");
    // The folder has a valid face name, so only a look at the disk can rule it out; 9.png in the
    // list below is never created.
    const std::string other = dir.touch("x.png"), folder = dir.str() + "/7.png";
    fs::create_directory(files::from_utf8(folder));
    const FaceGroups groups =
        face_groups({a1, other, b, folder, dir.str() + "/9.png", a0, files::to_utf8(dir.path())});
    // a1 stays ahead of a0 because it was dropped first, although a0 is the unnumbered file. The
    // 2.png dropped between them does not split group 5.
    const FaceGroups expected{{"5", {a1, a0}}, {"2", {b}}};
    EXPECT_EQ(groups, expected);
}

TEST(FaceExport, CurrentCombinationIsWrittenAsShown) {
    TempDir dir;
    RecordedCanvas c(flat_painting(dir, 8, 6), 8, 6);
    c->set_target_face(face_file(dir, "1.png", Image::filled(3, 3, {9, 8, 7, 255})));
    // Part of the face now lies left of the painting, so the saved file has to match the composed
    // picture and not just the painting.
    c->set_pos_x(-2);
    const fs::path out = dir.path() / u8"当前.png";
    c->save_current(out);
    EXPECT_EQ(read_png(out), c->bg_paint());
    // A folder in the way: an IoError, and the folder stays.
    fs::create_directory(dir.path() / "taken.png");
    EXPECT_ANY_THROW(c->save_current(dir.path() / "taken.png"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "taken.png"));
}

class FaceExportAll : public ::testing::Test {
  protected:
    // Painting 10 x 8, face 4 x 4 of group 3 at (-2, 5): the canvas widens left and down.
    void SetUp() override {
        // The slash in the name matters: status texts show it as it is, while file names need it
        // replaced by a dash.
        c_.emplace(flat_painting(dir_, 10, 8, {50, 60, 70, 255}, "甲/乙"), 5, 5);
        // The second face is 5 x 4 and the others 4 x 4, so it drops out when a 4 x 4 face is the
        // target. The half-transparent first face makes the alpha setting show in the pixels.
        faces_ = {face_file(dir_, "f/3.png", Image::filled(4, 4, {200, 0, 0, 128})),
                  face_file(dir_, "f/3 #1.png", Image::filled(5, 4, {0, 200, 0, 255})),
                  face_file(dir_, "f/3 #2.png", Image::filled(4, 4, {0, 0, 200, 255})),
                  face_file(dir_, "f/4.png", Image::filled(4, 4, {9, 9, 9, 255}))};
        (*c_)->set_input_values(face_groups(faces_));
        (*c_)->set_save_path(files::to_utf8(out()));
    }
    // Not created here: the export has to make both levels itself.
    fs::path out() const { return dir_.path() / "out" / u8"深"; }
    std::vector<std::string> written() const {
        std::vector<std::string> names;
        if (fs::exists(out()))
            for (const auto& entry : fs::directory_iterator(out()))
                names.push_back(files::to_utf8(entry.path().filename()));
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Runs the export of all faces and waits for it; gives the worker's status texts.
    std::vector<std::string> export_all() {
        std::vector<std::string> texts;
        // The callback runs on the worker thread while this function owns the list.
        std::mutex m;
        EXPECT_TRUE((*c_)->export_all(exports_, [&](const std::string& text) {
            std::lock_guard lock(m);
            texts.push_back(text);
        }));
        // Has to come before the return: the callback holds references to the local list and
        // mutex.
        exports_.wait();
        return texts;
    }

    // Declared first and so destroyed last, after the canvas and the exports that use its files.
    TempDir dir_;
    FaceExports exports_;
    // Optional so that a test can destroy the canvas in the middle of a run and build another.
    std::optional<RecordedCanvas> c_;
    std::vector<std::string> faces_;
};

TEST_F(FaceExportAll, EveryFaceOfTheSizeWithGapsInTheCount) {
    FaceCanvas& c = *c_->canvas;
    c.set_target_face(faces_[0]);
    c.set_is_alpha_paste(true);
    c.set_pos_x(-2);
    c.set_pos_y(5);
    // At (-2, 5) the 4 x 4 face reaches 2 pixels past the left edge and 1 below the 10 x 8
    // painting, so the picture is 12 x 9.
    const Image first = c.bg_paint();
    c.set_target_face(faces_[2]);
    const Image third = c.bg_paint();

    const auto texts = export_all();
    // The last number is the place in the group, not the one in the file name. "3 #1.png" has the
    // wrong size but still uses up 2, so "3 #2.png" becomes 3-3; group 4 starts again at 1.
    EXPECT_EQ(written(),
              (std::vector<std::string>{"甲-乙-3-1.png", "甲-乙-3-3.png", "甲-乙-4-1.png"}));
    EXPECT_EQ(read_png(out() / u8"甲-乙-3-1.png"), first);
    EXPECT_EQ(read_png(out() / u8"甲-乙-3-3.png"), third);
    EXPECT_EQ(texts, (std::vector<std::string>{"正在接头：甲/乙-3-1", "正在接头：甲/乙-3-3",
                                               "正在接头：甲/乙-4-1", "接头完成"}));
}

TEST_F(FaceExportAll, NoFaceChosenWritesNothing) {
    // The run still starts and reports its end, but with no target face there is no size to match.
    EXPECT_EQ(export_all(), std::vector<std::string>{"接头完成"});
    EXPECT_TRUE(written().empty());
    EXPECT_TRUE(fs::is_directory(out()));
}

TEST_F(FaceExportAll, AFailedFileIsReportedAndTheRestWritten) {
    (*c_)->set_target_face(faces_[0]);
    fs::create_directories(out() / u8"甲-乙-3-1.png");  // a folder in the way
    files::write_atomic(files::from_utf8(faces_[2]), std::string("not a png"));  // unreadable
    const auto texts = export_all();
    ASSERT_FALSE(texts.empty());
    // One failure comes from writing 3-1 and one from reading the face for 3-3; neither stops the
    // run before 4-1.
    EXPECT_EQ(texts.back(), "接头完成，2个文件失败");
    EXPECT_TRUE(fs::is_regular_file(out() / u8"甲-乙-4-1.png"));
    EXPECT_TRUE(fs::is_directory(out() / u8"甲-乙-3-1.png"));
    const auto failed = std::count_if(texts.begin(), texts.end(), [](const std::string& t) {
        return t.starts_with("接头失败：");
    });
    EXPECT_EQ(failed, 2);
}

TEST_F(FaceExportAll, ASecondExportWaitsForTheFirstToEnd) {
    (*c_)->set_target_face(faces_[0]);
    std::mutex m;
    std::condition_variable changed;
    bool release = false;
    int finished = 0;
    // The first run holds on to its first status text until released.
    ASSERT_TRUE((*c_)->export_all(exports_, [&](const std::string& text) {
        std::unique_lock lock(m);
        // The predicate covers a release that comes before the wait, and once released the later
        // texts pass straight through.
        changed.wait(lock, [&] { return release; });
        if (text.starts_with("接头完成")) ++finished;
    }));
    // Emptied so that the text checked below can only come from the refused call.
    c_->statuses.clear();
    EXPECT_FALSE(
        (*c_)->export_all(exports_, [](const std::string&) { ADD_FAILURE() << "second run"; }));
    EXPECT_EQ(c_->last_status(), "正在导出全部表情组合，请等它完成后再导出");
    EXPECT_TRUE(exports_.running());

    // The canvas may go while its export runs: the run has its own copies.
    c_.reset();
    {
        // Set under the mutex, so the worker cannot test the flag and then fall asleep past the
        // notification.
        std::lock_guard lock(m);
        release = true;
    }
    changed.notify_all();
    // The worker uses the local mutex, condition and counter, so it must end before they are read
    // or go out of scope.
    exports_.wait();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(exports_.running());
    EXPECT_EQ(written(),
              (std::vector<std::string>{"甲-乙-3-1.png", "甲-乙-3-3.png", "甲-乙-4-1.png"}));
    // Once it has ended another may start.
    c_.emplace(flat_painting(dir_, 10, 8, {50, 60, 70, 255}, "甲/乙"), 5, 5);
    (*c_)->set_input_values(face_groups(faces_));
    (*c_)->set_save_path(files::to_utf8(out()));
    EXPECT_EQ(export_all().back(), "接头完成");
}

}  // namespace
}  // namespace kestrune::testing
