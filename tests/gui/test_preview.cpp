// Previews reaching real controls: a restored painting, a texture that cannot be shown, the
// newest of several requests winning, a re-fit from the kept painting, the sign of work over the
// picture while a preview is prepared, and controls that close while a preview is prepared.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "frame_classes/quick_restore.h"
#include "gui_test_support.h"
#include "image/png_codec.h"
#include "platform/files.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

// A mesh of one face that puts the whole w x h texture onto a canvas of the same size.
std::string whole_texture_mesh(int w, int h) {
    const std::string ws = std::to_string(w), hs = std::to_string(h);
    return "g whole\nv -0 0 0\nv -" + ws + " " + hs + " 0\nv -" + ws +
           " 0 0\nvt 0.000000 0.000000\nvt 0.999999 0.999999\nvt 0.999999 0.000000\n"
           "f 1/1/1 2/2/2 3/3/3\n";
}

class PreviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        dir_ = fs::temp_directory_path() / ("kestrune-preview-" + std::to_string(random()));
        fs::create_directories(dir_);
        frame_ =
            new wxFrame(nullptr, wxID_ANY, wxS("preview"), wxDefaultPosition, wxSize(500, 400));
        holder_ = new wxPanel(frame_);
        auto* area = new wxScrolledWindow(holder_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxHSCROLL | wxVSCROLL);
        area->SetScrollRate(5, 5);
        bitmap_ = new wxStaticBitmap(area, wxID_ANY, wxBitmap(4, 4));
        auto* picture = new wxBoxSizer(wxHORIZONTAL);
        picture->Add(bitmap_, 1, wxALIGN_CENTER_VERTICAL);
        area->SetSizer(picture);
        text_ = new wxStaticText(holder_, wxID_ANY, wxS("start"));
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(area, 1, wxEXPAND);
        column->Add(text_, 0, wxEXPAND);
        holder_->SetSizer(column);
        frame_->Show();
        target_ = std::make_unique<PreviewTarget>(bitmap_, text_);
    }
    void TearDown() override {
        if (target_) {
            EXPECT_TRUE(pump_until([&] { return !target_->busy(); }));
            target_.reset();
        }
        if (frame_) frame_->Destroy();
        pump_events();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // A work item; with a mesh it is a ready painting of its texture.
    std::shared_ptr<PerInfo> item(const char* cn_name, int w, int h, Rgba colour, bool mesh) {
        const std::string name = std::string("p") + std::to_string(++count_);
        const fs::path tex = dir_ / (name + ".png");
        write_png(tex, Image::filled(w, h, colour));
        auto info = std::make_shared<PerInfo>(name, cn_name);
        info->set_tex_path(files::to_utf8(tex));
        if (mesh) {
            const fs::path obj = dir_ / (name + "-mesh.obj");
            files::write_atomic(obj, whole_texture_mesh(w, h));
            info->set_mesh_path(files::to_utf8(obj));
        }
        return info;
    }

    std::string text() const { return text_->GetLabel().utf8_string(); }
    wxSize shown_size() const { return bitmap_->GetBitmap().GetSize(); }
    wxImage shown() const { return bitmap_->GetBitmap().ConvertToImage(); }
    bool wait_text(const std::string& expected) {
        return pump_until([&] { return text() == expected; });
    }

    fs::path dir_;
    int count_ = 0;
    wxWeakRef<wxFrame> frame_;
    wxPanel* holder_ = nullptr;
    wxStaticBitmap* bitmap_ = nullptr;
    wxStaticText* text_ = nullptr;
    std::unique_ptr<PreviewTarget> target_;
};

const Rgba red{220, 20, 20, 255};
const Rgba blue{20, 20, 220, 255};

TEST_F(PreviewTest, ReadyPaintingIsShownFittedAndCentred) {
    QuickRestore(item("甲", 60, 90, red, true), wxSize(40, 30), *target_).start();
    ASSERT_TRUE(wait_text("可还原立绘预览：甲；尺寸：(60, 90)")) << text();
    EXPECT_EQ(shown_size(), wxSize(40, 30));
    // 60 x 90 fits as 20 x 30 in the middle; the sides are transparent.
    const wxImage image = shown();
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetAlpha(5, 15), 0);
    EXPECT_EQ(image.GetAlpha(20, 15), 255);
    EXPECT_EQ(image.GetRed(20, 15), red.r);
    EXPECT_EQ(image.GetBlue(20, 15), red.b);
}

TEST_F(PreviewTest, AFailedPreviewClearsThePictureAndSaysWhy) {
    QuickRestore(item("甲", 8, 8, red, false), wxSize(16, 16), *target_).start();
    ASSERT_TRUE(wait_text("原始文件预览：甲；尺寸：(8, 8)")) << text();
    const wxBitmap before = bitmap_->GetBitmap();

    QuickRestore(std::make_shared<PerInfo>("e", "乙"), wxSize(30, 30), *target_).start();
    ASSERT_TRUE(wait_text("乙:无法预览")) << text();
    EXPECT_EQ(shown_size(), wxSize(1, 1));  // the clear pixel of no picture
    EXPECT_FALSE(bitmap_->GetBitmap().IsSameAs(before));

    // A texture that cannot be read clears it too, and the text gives the reason.
    QuickRestore(item("甲", 8, 8, red, false), wxSize(16, 16), *target_).start();
    ASSERT_TRUE(wait_text("原始文件预览：甲；尺寸：(8, 8)")) << text();
    auto broken = std::make_shared<PerInfo>("b", "丙");
    broken->set_tex_path(files::to_utf8(dir_ / "broken.png"));
    files::write_atomic(dir_ / "broken.png", std::string("no png"));
    ::testing::internal::CaptureStderr();
    QuickRestore(broken, wxSize(30, 30), *target_).start();
    const bool shown = pump_until([&] { return text().starts_with("丙:无法预览（"); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(shown) << text();
    EXPECT_NE(text().find("broken.png"), std::string::npos) << text();
    EXPECT_NE(err.find("broken.png"), std::string::npos) << err;
    EXPECT_EQ(shown_size(), wxSize(1, 1));
}

TEST_F(PreviewTest, NewestRequestWinsOverASlowerEarlierOne) {
    // The first is large enough to be still in the works when the second is asked for; either
    // way its result must never reach the controls.
    QuickRestore(item("慢", 2500, 2500, red, true), wxSize(200, 150), *target_).start();
    QuickRestore(item("快", 10, 10, blue, false), wxSize(120, 90), *target_).start();
    ASSERT_TRUE(pump_until([&] { return !target_->busy(); }));
    EXPECT_EQ(text(), "原始文件预览：快；尺寸：(10, 10)");
    EXPECT_EQ(shown_size(), wxSize(120, 90));
    EXPECT_EQ(shown().GetBlue(60, 45), blue.b);
}

TEST_F(PreviewTest, RunShowsAtOnceAndSupersedesAPendingStart) {
    QuickRestore(item("慢", 2500, 2500, red, true), wxSize(200, 150), *target_).start();
    QuickRestore(item("快", 10, 10, blue, false), wxSize(120, 90), *target_).run();
    EXPECT_EQ(text(), "原始文件预览：快；尺寸：(10, 10)");
    EXPECT_EQ(shown_size(), wxSize(120, 90));
    ASSERT_TRUE(pump_until([&] { return !target_->busy(); }));
    EXPECT_EQ(text(), "原始文件预览：快；尺寸：(10, 10)");
    EXPECT_EQ(shown_size(), wxSize(120, 90));

    // A result already handed over but not yet applied is dropped as well.
    QuickRestore(item("早", 10, 10, red, false), wxSize(50, 50), *target_).start();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!wxTheApp->HasPendingEvents() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(wxTheApp->HasPendingEvents());
    QuickRestore(item("晚", 10, 10, blue, false), wxSize(60, 60), *target_).run();
    ASSERT_TRUE(pump_until([&] { return !target_->busy(); }));
    EXPECT_EQ(text(), "原始文件预览：晚；尺寸：(10, 10)");
    EXPECT_EQ(shown_size(), wxSize(60, 60));
}

TEST_F(PreviewTest, PaintingRequestsShareOneRestoreAndAnotherItemDropsThem) {
    std::vector<std::shared_ptr<const Image>> got;
    const auto keep = [&](std::shared_ptr<const Image> painting, const std::string&) {
        got.push_back(std::move(painting));
    };
    auto first = item("甲", 30, 20, red, true);
    target_->request_painting(first, wxSize(40, 30), keep);
    target_->request_painting(first, wxSize(40, 30), keep);
    ASSERT_TRUE(pump_until([&] { return got.size() == 2; }));
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(got[0], got[1]);  // one restore for both
    EXPECT_EQ(*got[0], Image::filled(30, 20, red));
    // The picture area shows the same request's preview.
    EXPECT_EQ(text(), "可还原立绘预览：甲；尺寸：(30, 20)");
    EXPECT_EQ(shown_size(), wxSize(40, 30));

    // The newest request wins: a request for another item drops the waiting one. A texture
    // comes in its own format; one that cannot be read gives no painting.
    got.clear();
    int dropped = 0;
    target_->request_painting(item("乙", 300, 300, red, true), wxSize(40, 30),
                              [&](std::shared_ptr<const Image>, const std::string&) { ++dropped; });
    target_->request_painting(item("丙", 10, 10, blue, false), wxSize(40, 30), keep);
    ASSERT_TRUE(pump_until([&] { return got.size() == 1 && !target_->busy(); }));
    EXPECT_EQ(dropped, 0);
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(got[0]->to_rgba(), Image::filled(10, 10, blue));

    auto broken = std::make_shared<PerInfo>("b", "丁");
    broken->set_tex_path(files::to_utf8(dir_ / "broken.png"));
    files::write_atomic(dir_ / "broken.png", std::string("no png"));
    ::testing::internal::CaptureStderr();
    target_->request_painting(broken, wxSize(40, 30), keep);
    const bool answered = pump_until([&] { return got.size() == 2; });
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(answered);
    EXPECT_EQ(got[1], nullptr);
    EXPECT_TRUE(text().starts_with("丁:无法预览（")) << text();
}

TEST_F(PreviewTest, ARefitUsesTheKeptPaintingUntilTheFilesAreChosenAnew) {
    // After the first preview the texture is spoilt: reading it again would fail, so a picture at
    // the new size proves that the re-fit did not read the files.
    auto first = item("甲", 60, 90, red, true);
    QuickRestore(first, wxSize(40, 30), *target_).start();
    ASSERT_TRUE(pump_until([&] { return !target_->busy(); }));
    EXPECT_TRUE(target_->keeps_painting());
    files::write_atomic(files::from_utf8(first->tex_path()), std::string("spoilt"));
    ::testing::internal::CaptureStderr();

    QuickRestore(first, wxSize(80, 60), *target_).start();
    ASSERT_TRUE(pump_until([&] { return !target_->busy(); }));
    EXPECT_EQ(text(), "可还原立绘预览：甲；尺寸：(60, 90)");
    EXPECT_EQ(shown_size(), wxSize(80, 60));
    EXPECT_EQ(shown().GetRed(40, 30), red.r);

    // "选择对应文件" previews with run(), which reads the files again.
    QuickRestore(first, wxSize(80, 60), *target_).run();
    EXPECT_TRUE(text().starts_with("甲:无法预览（")) << text();
    EXPECT_FALSE(target_->keeps_painting());

    // Another item's preview lets go of the painting kept for the first.
    auto second = item("乙", 10, 10, blue, true);
    QuickRestore(second, wxSize(40, 30), *target_).start();
    ASSERT_TRUE(pump_until([&] { return !target_->busy(); }));
    EXPECT_TRUE(target_->keeps_painting());
    files::write_atomic(files::from_utf8(second->tex_path()), std::string("spoilt"));
    QuickRestore(first, wxSize(40, 30), *target_).start();
    ASSERT_TRUE(pump_until([&] { return !target_->busy(); }));
    QuickRestore(second, wxSize(40, 30), *target_).start();
    ASSERT_TRUE(pump_until([&] { return !target_->busy(); }));
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(text().starts_with("乙:无法预览（")) << text();
}

TEST_F(PreviewTest, TheSignOfWorkShowsWhileAPreviewIsPrepared) {
    wxWindow* area = bitmap_->GetParent();
    const auto sign = [&] {
        return dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("m_staticText_busy", area));
    };
    // The busy cursor is the only one the area is ever given.
    const auto waiting_cursor = [&] { return area->GetCursor().IsOk(); };
    QuickRestore(item("慢", 2500, 2500, red, true), wxSize(200, 150), *target_).start();
    ASSERT_NE(sign(), nullptr);
    EXPECT_TRUE(sign()->IsShown());
    EXPECT_EQ(sign()->GetLabel().utf8_string(), "预览中…");
    EXPECT_TRUE(waiting_cursor());
    ASSERT_TRUE(pump_until([&] { return !target_->busy(); }));
    EXPECT_EQ(text(), "可还原立绘预览：慢；尺寸：(2500, 2500)");
    EXPECT_FALSE(sign()->IsShown());
    EXPECT_FALSE(waiting_cursor());

    // A preview shown at once supersedes the one being prepared, and the sign goes with it.
    QuickRestore(item("慢", 2500, 2500, blue, true), wxSize(200, 150), *target_).start();
    EXPECT_TRUE(sign()->IsShown());
    QuickRestore(item("快", 10, 10, blue, false), wxSize(120, 90), *target_).run();
    EXPECT_FALSE(sign()->IsShown());
    EXPECT_FALSE(waiting_cursor());
    ASSERT_TRUE(pump_until([&] { return !target_->busy(); }));
    EXPECT_FALSE(sign()->IsShown());
    EXPECT_EQ(text(), "原始文件预览：快；尺寸：(10, 10)");
}

TEST_F(PreviewTest, ControlsClosedMeanwhileDropTheResultWithANote) {
    QuickRestore(item("甲", 300, 300, red, true), wxSize(100, 100), *target_).start();
    holder_->Destroy();  // a child window goes at once, before the result can be applied
    ::testing::internal::CaptureStdout();
    const bool quiet = pump_until([&] { return !target_->busy(); });
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(quiet);
    EXPECT_NE(out.find("可还原立绘预览：甲"), std::string::npos) << out;

    // The owner of the target going while a preview is prepared waits for it and shows nothing.
    QuickRestore(item("乙", 2500, 2500, red, true), wxSize(100, 100), *target_).start();
    target_.reset();
    pump_events();
}

}  // namespace
}  // namespace kestrune::testing
