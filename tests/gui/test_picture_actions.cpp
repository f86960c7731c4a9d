// The main window's picture area: the viewer opened by a double-click or the menu, the copy to
// the clipboard, and the file a drag hands out.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/display.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <wx/thread.h>
#include <wx/timer.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

#include "frame_classes/main_frame.h"
#include "frame_classes/picture/clipboard_image.h"
#include "gui_test_support.h"
#include "image/png_codec.h"
#include "painting_fixture.h"
#include "platform/files.h"
#include "platform/os.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

// Takes whatever the clipboard holds in one format, as bytes.
class BytesReceiver : public wxDataObjectSimple {
  public:
    explicit BytesReceiver(const wxDataFormat& format) : wxDataObjectSimple(format) {}
    size_t GetDataSize() const override { return bytes.size(); }
    bool GetDataHere(void* buffer) const override {
        std::memcpy(buffer, bytes.data(), bytes.size());
        return true;
    }
    bool SetData(size_t length, const void* buffer) override {
        const auto* p = static_cast<const std::uint8_t*>(buffer);
        bytes.assign(p, p + length);
        return true;
    }
    using wxDataObjectSimple::GetDataHere;
    using wxDataObjectSimple::GetDataSize;
    using wxDataObjectSimple::SetData;

    std::vector<std::uint8_t> bytes;
};

// A PNG encoder whose calls are held until the test lets them go, one by one; a call still held
// after a long while goes on by itself, so that a GUI thread blocked on it fails the test instead
// of hanging it.
class HeldEncoder {
  public:
    PictureActions::Encoder encoder() {
        return [state = state_](const Image& image, PngCompression mode) {
            {
                std::unique_lock lock(state->m);
                const int call = ++state->calls;
                state->on_gui_thread = state->on_gui_thread || wxIsMainThread();
                state->changed.notify_all();
                state->changed.wait_for(lock, std::chrono::seconds(60),
                                        [&] { return state->let_go >= call; });
            }
            return encode_png(image, mode);
        };
    }
    // Calls that have begun.
    int calls() const {
        std::lock_guard lock(state_->m);
        return state_->calls;
    }
    // How many calls may finish.
    int let_go() const {
        std::lock_guard lock(state_->m);
        return state_->let_go;
    }
    bool on_gui_thread() const {
        std::lock_guard lock(state_->m);
        return state_->on_gui_thread;
    }
    void let_one_go() {
        std::lock_guard lock(state_->m);
        ++state_->let_go;
        state_->changed.notify_all();
    }
    ~HeldEncoder() {
        std::lock_guard lock(state_->m);
        state_->let_go = 1 << 20;
        state_->changed.notify_all();
    }

  private:
    struct State {
        mutable std::mutex m;
        std::condition_variable changed;
        int calls = 0, let_go = 0;
        bool on_gui_thread = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A timer on the GUI thread that tells whether the encoder was still held each time it fired.
class HeldTicks {
  public:
    explicit HeldTicks(const HeldEncoder& held) : held_(held) {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (held_.calls() > held_.let_go()) ++while_held_;
        });
        timer_.Start(5);
    }
    int while_held() const { return while_held_; }

  private:
    const HeldEncoder& held_;
    wxTimer timer_;
    int while_held_ = 0;
};

std::vector<PaintingViewer*> open_viewers() {
    std::vector<PaintingViewer*> out;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* viewer = dynamic_cast<PaintingViewer*>(window);
            viewer && !viewer->IsBeingDeleted())
            out.push_back(viewer);
    return out;
}

class PictureActionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A name with characters no file name may hold.
        work_.write_asset("names.json", "{\"a\": \"甲/乙:丙\"}");
        export_ = work_.path() / "export";
        fixtures::PaintingOptions options;
        options.width = 90;
        options.height = 120;
        options.pieces = 12;
        painting_ = fixtures::make_painting(options);
        fs::create_directories(export_ / "Mesh");
        const auto files = fixtures::write_painting(painting_, export_ / "Texture2D", "a");
        fs::rename(files.mesh, export_ / "Mesh" / "a-mesh.obj");
        fs::remove(files.expected);
        write_png(export_ / "Texture2D" / "b.png", painting_.texture);

        frame_ = MainFrame::create(nullptr, work_.path(), desktop_);
        ASSERT_NE(frame_, nullptr);
        frame_->Show();
        pump_events();
        ASSERT_TRUE(frame_->drop_files({files::to_utf8(export_)}));
        tree_ = dynamic_cast<wxTreeCtrl*>(wxWindow::FindWindowByName("m_treeCtrl_info", frame_));
    }
    void TearDown() override {
        for (PaintingViewer* viewer : open_viewers()) viewer->Destroy();
        if (frame_) frame_->Destroy();
        pump_events();
    }

    std::shared_ptr<PerInfo> item(const char* name) { return frame_->painting_work()[name]; }
    std::string status() {
        return wxWindow::FindWindowByName("m_staticText_info", frame_)->GetLabel().utf8_string();
    }
    // Selects the item and waits for its preview.
    void show(const char* name) {
        tree_->SelectItem(to_item(item(name)->tree_ID));
        ASSERT_TRUE(pump_until([&] { return status().find("预览：") != std::string::npos; }))
            << status();
    }
    bool sign_shown(const char* name) {
        wxWindow* sign = wxWindow::FindWindowByName(name, frame_);
        return sign && sign->IsShown();
    }
    // The PNG on the clipboard, empty when it holds none.
    std::vector<std::uint8_t> clipboard_png() {
        wxClipboardLocker locker;
        BytesReceiver png(png_clipboard_format());
        if (!locker || !wxTheClipboard->IsSupported(png_clipboard_format()) ||
            !wxTheClipboard->GetData(png))
            return {};
        return png.bytes;
    }
    PaintingViewer* wait_for_viewer(std::size_t count) {
        EXPECT_TRUE(pump_until([&] { return open_viewers().size() == count; }));
        const auto viewers = open_viewers();
        return viewers.size() == count ? viewers.back() : nullptr;
    }

    TempWorkPath work_;
    ScriptedDesktop desktop_;
    fs::path export_;
    fixtures::Painting painting_;
    wxWeakRef<MainFrame> frame_;
    wxTreeCtrl* tree_ = nullptr;
};

TEST_F(PictureActionsTest, DoubleClickAndMenuOpenViewersOfTheFullSizePainting) {
    // Nothing shown yet: the menu's entries are disabled.
    auto menu = frame_->picture_actions().picture_menu();
    ASSERT_EQ(menu->GetMenuItemCount(), 2u);
    EXPECT_EQ(menu->GetLabel(PictureActions::id_view), wxString::FromUTF8("查看原图"));
    EXPECT_EQ(menu->GetLabel(PictureActions::id_copy), wxString::FromUTF8("复制图片"));
    EXPECT_FALSE(menu->IsEnabled(PictureActions::id_view));
    EXPECT_FALSE(menu->IsEnabled(PictureActions::id_copy));

    show("a");
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    auto* picture = wxWindow::FindWindowByName("m_bitmap_show", frame_);
    click.SetEventObject(picture);
    picture->GetEventHandler()->ProcessEvent(click);
    PaintingViewer* viewer = wait_for_viewer(1);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->painting()->to_rgba(), painting_.expected);
    EXPECT_TRUE(viewer->GetTitle().utf8_string().starts_with(
        "甲/乙:丙 – " + std::to_string(painting_.width) + "×" + std::to_string(painting_.height) +
        " – "))
        << viewer->GetTitle().utf8_string();
    EXPECT_TRUE(viewer->view().fitted());

    // A texture without a mesh is viewed as the texture, in a second viewer beside the first.
    show("b");
    menu = frame_->picture_actions().picture_menu();
    EXPECT_TRUE(menu->IsEnabled(PictureActions::id_view));
    frame_->picture_actions().menu_chosen(PictureActions::id_view);
    PaintingViewer* second = wait_for_viewer(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->painting()->to_rgba(), painting_.texture.to_rgba());
    // It opens down and right of the first, not on top of it; both lie on the screen.
    EXPECT_GT(second->GetPosition().x, viewer->GetPosition().x);
    EXPECT_GT(second->GetPosition().y, viewer->GetPosition().y);
    const wxRect area = wxDisplay(static_cast<wxWindow*>(second)).GetClientArea();
    EXPECT_TRUE(area.Contains(viewer->GetRect()));
    EXPECT_TRUE(area.Contains(second->GetRect()));
    EXPECT_TRUE(second->view().fitted());
}

TEST_F(PictureActionsTest, OnAPaintingThatCannotBeMadeTheActionsSayWhy) {
    show("a");
    // The texture goes bad after its preview: the picture clears and the actions tell why.
    files::write_atomic(files::from_utf8(item("b")->tex_path()), std::string("no png"));
    tree_->SelectItem(to_item(item("b")->tree_ID));
    ASSERT_TRUE(pump_until([&] { return status().find("无法预览") != std::string::npos; }))
        << status();
    const auto* picture =
        dynamic_cast<wxStaticBitmap*>(wxWindow::FindWindowByName("m_bitmap_show", frame_));
    EXPECT_EQ(picture->GetBitmap().GetSize(), wxSize(1, 1));
    frame_->picture_actions().menu_chosen(PictureActions::id_copy);
    EXPECT_TRUE(pump_until([&] { return status().starts_with("无法复制图片："); })) << status();
    frame_->picture_actions().menu_chosen(PictureActions::id_view);
    EXPECT_TRUE(pump_until([&] { return status().starts_with("无法查看原图："); })) << status();
    EXPECT_TRUE(open_viewers().empty());
}

TEST_F(PictureActionsTest, CopyPutsThePaintingWithItsAlphaOnTheClipboard) {
    show("a");
    frame_->picture_actions().menu_chosen(PictureActions::id_copy);
    ASSERT_TRUE(pump_until([&] { return status() == "已复制到剪贴板：甲/乙:丙"; })) << status();

    const Image& expected = painting_.expected;
    {
        wxClipboardLocker locker;
        ASSERT_FALSE(!locker);
        // As any program reading an image gets it.
        wxBitmapDataObject bitmap;
        ASSERT_TRUE(wxTheClipboard->GetData(bitmap));
        const wxImage image = bitmap.GetBitmap().ConvertToImage();
        ASSERT_EQ(image.GetWidth(), expected.width());
        ASSERT_EQ(image.GetHeight(), expected.height());
        ASSERT_TRUE(image.HasAlpha());
        int transparent = 0, opaque = 0;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                const std::uint8_t* p = expected.row(y) + 4 * x;
                ASSERT_EQ(image.GetAlpha(x, y), p[3]) << x << ", " << y;
                if (p[3] == 0) ++transparent;
                if (p[3] != 255) continue;
                ++opaque;
                ASSERT_EQ(image.GetRed(x, y), p[0]) << x << ", " << y;
                ASSERT_EQ(image.GetBlue(x, y), p[2]) << x << ", " << y;
            }
        }
        EXPECT_GT(transparent, 0);
        EXPECT_GT(opaque, 0);
        // The PNG bytes themselves: the painting exactly.
        BytesReceiver png(png_clipboard_format());
        ASSERT_TRUE(wxTheClipboard->GetData(png));
        EXPECT_EQ(decode_png(png.bytes, "clipboard").to_rgba(), expected);
    }

    // Ctrl+C in a viewer copies too.
    frame_->set_status("");
    frame_->picture_actions().view();
    PaintingViewer* viewer = wait_for_viewer(1);
    ASSERT_NE(viewer, nullptr);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'C';
    key.m_controlDown = true;
    key.SetEventObject(viewer->canvas());
    viewer->canvas()->GetEventHandler()->ProcessEvent(key);
    EXPECT_TRUE(pump_until([&] { return status() == "已复制到剪贴板：甲/乙:丙"; })) << status();
    // And so does its menu's entry.
    frame_->set_status("");
    viewer->menu_chosen(PaintingViewer::id_copy);
    EXPECT_TRUE(pump_until([&] { return status() == "已复制到剪贴板：甲/乙:丙"; })) << status();
}

TEST_F(PictureActionsTest, ACopyIsEncodedOnAWorkerWhileTheWindowGoesOnAndTheNewestWins) {
    show("a");
    {
        wxClipboardLocker locker;
        ASSERT_FALSE(!locker);
        wxTheClipboard->SetData(new wxTextDataObject(wxS("before")));
    }
    HeldEncoder held;
    PictureActions& actions = frame_->picture_actions();
    actions.set_encoder(held.encoder());
    HeldTicks ticks(held);

    actions.menu_chosen(PictureActions::id_copy);
    ASSERT_TRUE(pump_until([&] { return held.calls() == 1 && ticks.while_held() >= 2; }));
    EXPECT_TRUE(actions.copying());
    EXPECT_TRUE(sign_shown("m_staticText_copy_busy"));
    EXPECT_EQ(wxWindow::FindWindowByName("m_staticText_copy_busy", frame_)->GetLabel(),
              wxString::FromUTF8("复制中…"));

    // A second copy meanwhile, of another painting: the first one's PNG never reaches the
    // clipboard, the second is encoded once the first has let go.
    const auto texture = std::make_shared<const Image>(painting_.texture);
    actions.copy_painting(item("b"), texture);
    const int ticked = ticks.while_held();
    held.let_one_go();
    ASSERT_TRUE(pump_until([&] { return held.calls() == 2 && ticks.while_held() >= ticked + 2; }));
    EXPECT_TRUE(clipboard_png().empty());
    EXPECT_NE(status(), "已复制到剪贴板：甲/乙:丙");
    EXPECT_TRUE(sign_shown("m_staticText_copy_busy"));

    held.let_one_go();
    ASSERT_TRUE(pump_until([&] { return !actions.copying(); }));
    EXPECT_EQ(status(), "已复制到剪贴板：b");
    EXPECT_EQ(decode_png(clipboard_png(), "clipboard").to_rgba(), painting_.texture.to_rgba());
    EXPECT_FALSE(sign_shown("m_staticText_copy_busy"));
    EXPECT_EQ(held.calls(), 2);
    EXPECT_FALSE(held.on_gui_thread());

    // An encoder that runs out of memory: the status says so, with the painting's name.
    actions.set_encoder(
        [](const Image&, PngCompression) -> std::vector<std::uint8_t> { throw std::bad_alloc(); });
    actions.copy_painting(item("a"), texture);
    ASSERT_TRUE(pump_until([&] { return !actions.copying(); }));
    EXPECT_EQ(status(), "无法复制图片：内存不足：甲/乙:丙");
    EXPECT_EQ(decode_png(clipboard_png(), "clipboard").to_rgba(), painting_.texture.to_rgba());
}

TEST_F(PictureActionsTest, TheDraggedOutFileIsTheSingleExportWrittenOnAWorkerBeforeTheDrag) {
    show("a");
    // What the single export writes.
    const fs::path exported = work_.path() / "exported.png";
    desktop_.save_file_answers.push_back(wxString::FromUTF8(files::to_utf8(exported)));
    frame_->export_choice();
    ASSERT_TRUE(pump_until([&] { return !frame_->single_exporting(); }));
    const std::string export_bytes = files::read_file(exported);

    HeldEncoder held;
    PictureActions& actions = frame_->picture_actions();
    actions.set_encoder(held.encoder());
    HeldTicks ticks(held);

    // The gesture on the picture starts preparing the file; the window goes on meanwhile.
    auto* picture = wxWindow::FindWindowByName("m_bitmap_show", frame_);
    const auto mouse = [&](wxEventType type, wxPoint at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = type != wxEVT_LEFT_UP;
        event.SetEventObject(picture);
        picture->GetEventHandler()->ProcessEvent(event);
    };
    mouse(wxEVT_LEFT_DOWN, {5, 5});
    mouse(wxEVT_MOTION, {60, 60});
    ASSERT_TRUE(pump_until([&] { return held.calls() == 1 && ticks.while_held() >= 2; }));
    EXPECT_TRUE(sign_shown("m_staticText_drag_busy"));
    EXPECT_EQ(wxWindow::FindWindowByName("m_staticText_drag_busy", frame_)->GetLabel(),
              wxString::FromUTF8("准备拖出…"));
    // The same drag is asked for again at every movement until its file is there.
    mouse(wxEVT_MOTION, {70, 70});
    const auto drag = actions.prepare_drag(item("a"), nullptr);
    EXPECT_TRUE(drag->preparing());
    EXPECT_FALSE(fs::exists(drag->file));
    EXPECT_EQ(files::to_utf8(drag->file.filename()), "甲-乙-丙.png");
    const fs::path folder = actions.drag_folder()->made_path();
    // (Windows names the temporary folder with a separator at its end.)
    EXPECT_EQ((folder.parent_path() / "").lexically_normal(),
              (fs::temp_directory_path() / "").lexically_normal());
    EXPECT_TRUE(files::to_utf8(folder.filename()).starts_with(DragOutFolder::prefix));

    // Let go: the file is byte for byte the export; the next movement would run the drag.
    held.let_one_go();
    ASSERT_TRUE(pump_until([&] { return drag->state == DragOutFile::State::ready; }));
    EXPECT_EQ(files::read_file(drag->file), export_bytes);
    EXPECT_FALSE(sign_shown("m_staticText_drag_busy"));
    EXPECT_FALSE(held.on_gui_thread());
    mouse(wxEVT_LEFT_UP, {80, 80});

    // From a viewer the painting is at hand; the next drag gets a folder of its own, also when
    // the drag folder has gone meanwhile (on Windows only its contents can go: the folder's
    // lock file is held open).
    std::error_code not_all;
    fs::remove_all(folder, not_all);
    held.let_one_go();
    auto painting = std::make_shared<const Image>(painting_.expected);
    const auto second = actions.prepare_drag(item("a"), painting);
    ASSERT_TRUE(pump_until([&] { return !second->preparing(); })) << status();
    ASSERT_EQ(second->state, DragOutFile::State::ready) << status();
    EXPECT_NE(second->file, drag->file);
    EXPECT_EQ(files::read_file(second->file), export_bytes);

    // A painting that cannot be made says so and hands nothing over.
    auto broken = std::make_shared<PerInfo>("c", "丁");
    broken->set_tex_path(files::to_utf8(work_.path() / "missing.png"));
    const auto failing = actions.prepare_drag(broken, nullptr);
    ASSERT_TRUE(pump_until([&] { return !failing->preparing(); }));
    EXPECT_EQ(failing->state, DragOutFile::State::failed);
    EXPECT_FALSE(fs::exists(failing->file));
    EXPECT_TRUE(status().starts_with("拖出失败：丁：")) << status();
    EXPECT_FALSE(sign_shown("m_staticText_drag_busy"));

    // The folder goes with the window.
    const fs::path made = actions.drag_folder()->made_path();
    EXPECT_EQ(made == folder, os::windows);  // a folder that went was made anew
    frame_->Destroy();
    pump_events();
    EXPECT_FALSE(fs::exists(made));
}

}  // namespace
}  // namespace kestrune::testing
