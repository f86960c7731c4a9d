// Under a window manager: the main window opens centred on the screen and the dialogs centred on
// it. The CTest entry gui_tests_window_manager runs this suite with openbox managing the display
// (tests/gui/with_openbox.sh) and says so in KESTRUNE_WINDOW_MANAGER; elsewhere it is skipped.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/display.h>

#include "dialog_driving.h"
#include "frame_classes/dialogs/atlas_spilt_frame.h"
#include "frame_classes/dialogs/face_match_frame.h"
#include "frame_classes/dialogs/location_update.h"
#include "frame_classes/dialogs/names_edit_frame.h"
#include "frame_classes/dialogs/setting_frame.h"
#include "frame_classes/main_frame.h"
#include "image/png_codec.h"
#include "platform/files.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

// Decorations (a title bar on top) keep a managed window's middle a little off its request.
constexpr int tolerance = 40;

class UnderWindowManager : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("KESTRUNE_WINDOW_MANAGER"))
            GTEST_SKIP() << "needs a window manager (CTest entry gui_tests_window_manager)";
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        pump_events();
    }

    // Waits until the window manager has placed and drawn the window: shown, and where it is
    // for a while.
    static bool placed(wxWindow* window) {
        wxRect last;
        int steady = 0;
        return pump_until(
            [&] {
                const wxRect now = window->GetScreenRect();
                steady = window->IsShownOnScreen() && now == last ? steady + 1 : 0;
                last = now;
                return steady >= 20;
            },
            std::chrono::seconds(20));
    }
    static wxPoint middle(const wxRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
    static void expect_centred(const wxRect& inner, const wxRect& outer) {
        const wxPoint a = middle(inner), b = middle(outer);
        EXPECT_NEAR(a.x, b.x, tolerance) << "window at " << inner.x << "," << inner.y;
        EXPECT_NEAR(a.y, b.y, tolerance) << "window at " << inner.x << "," << inner.y;
    }

    TempWorkPath work_;
    ScriptedDesktop desktop_;
    wxWeakRef<MainFrame> frame_;
};

TEST_F(UnderWindowManager, TheMainWindowOpensCentredAndTheDialogsOnIt) {
    frame_ = MainFrame::create(nullptr, work_.path(), desktop_);
    ASSERT_TRUE(frame_);
    frame_->Show();
    ASSERT_TRUE(placed(frame_));
    const wxRect screen = wxDisplay(frame_.get()).GetClientArea();
    expect_centred(frame_->GetScreenRect(), screen);

    const fs::path texture = work_.path() / "painting.png";
    write_png(texture, Image::filled(40, 30, {90, 120, 150, 255}));
    auto item = std::make_shared<PerInfo>("painting", "甲");
    item->set_tex_path(files::to_utf8(texture));
    item->set_must_able(true);
    FaceExports exports;
    json::Json sources = json::Json::object();
    NamesTable names = frame_->names();

    using Make = std::function<std::unique_ptr<wxDialog>()>;
    const std::vector<std::pair<const char*, Make>> dialogs = {
        {"settings",
         [&] {
             return std::make_unique<Setting>(frame_, frame_->setting_info(), work_.path(), names,
                                              desktop_);
         }},
        {"names editor",
         [&] { return std::make_unique<NamesEditFrame>(frame_, names, work_.path(), desktop_); }},
        {"localisation update",
         [&] {
             return std::make_unique<LocationUpdate>(frame_, names, work_.path(), sources,
                                                     desktop_);
         }},
        {"face compositing",
         [&] { return std::make_unique<FaceMatchFrame>(frame_, item, desktop_, exports); }},
        {"atlas split", [&] { return std::make_unique<AtlasSpiltFrame>(frame_, item, desktop_); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        const std::unique_ptr<wxDialog> dialog = make();
        dialog->Show();
        ASSERT_TRUE(placed(dialog.get()));
        expect_centred(dialog->GetScreenRect(), frame_->GetScreenRect());
        dialog->Hide();
        pump_events();
    }
}

}  // namespace
}  // namespace kestrune::testing
