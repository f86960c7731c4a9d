// The main window's picture area: the viewer opened by a double-click or the menu, the copy to
// the clipboard, and the file a drag hands out.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/display.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <cstring>
#include <vector>

#include "frame_classes/clipboard_image.h"
#include "frame_classes/main_frame.h"
#include "gui_test_support.h"
#include "painting_fixture.h"
#include "platform/files.h"
#include "platform/png_codec.h"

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
    EXPECT_EQ(status(), "已复制到剪贴板：甲/乙:丙");
    // And so does its menu's entry.
    frame_->set_status("");
    viewer->menu_chosen(PaintingViewer::id_copy);
    EXPECT_EQ(status(), "已复制到剪贴板：甲/乙:丙");
}

TEST_F(PictureActionsTest, TheDraggedOutFileIsTheSingleExport) {
    show("a");
    // What the single export writes.
    const fs::path exported = work_.path() / "exported.png";
    desktop_.save_file_answers.push_back(wxString::FromUTF8(files::to_utf8(exported)));
    frame_->export_choice();
    ASSERT_TRUE(pump_until([&] { return !frame_->single_exporting(); }));
    const std::string export_bytes = files::read_file(exported);

    PictureActions& actions = frame_->picture_actions();
    auto data =
        actions.drag_data(std::make_shared<DragOutPainting>(DragOutPainting{item("a"), {}}));
    // Nothing is written before a target asks.
    EXPECT_FALSE(data->written());
    EXPECT_FALSE(fs::exists(data->file()));
    EXPECT_EQ(files::to_utf8(data->file().filename()), "甲-乙-丙.png");
    const fs::path folder = actions.drag_folder()->made_path();
    // (Windows names the temporary folder with a separator at its end.)
    EXPECT_EQ((folder.parent_path() / "").lexically_normal(),
              (fs::temp_directory_path() / "").lexically_normal());
    EXPECT_TRUE(files::to_utf8(folder.filename()).starts_with(DragOutFolder::prefix));

    // A target asks: the file list names the written file, byte for byte the export.
    const size_t size = data->GetDataSize();
    ASSERT_GT(size, 0u);
    std::vector<char> list(size);
    ASSERT_TRUE(data->GetDataHere(list.data()));
    wxFileDataObject received;
    ASSERT_TRUE(received.SetData(size, list.data()));
    ASSERT_EQ(received.GetFilenames().size(), 1u);
    EXPECT_EQ(received.GetFilenames()[0].utf8_string(), files::to_utf8(data->file()));
    EXPECT_EQ(files::read_file(data->file()), export_bytes);

    // From a viewer the painting is at hand; the next drag gets a folder of its own.
    auto painting = std::make_shared<const Image>(painting_.expected);
    auto second =
        actions.drag_data(std::make_shared<DragOutPainting>(DragOutPainting{item("a"), painting}));
    ASSERT_GT(second->GetDataSize(), 0u);
    EXPECT_NE(second->file(), data->file());
    EXPECT_EQ(files::read_file(second->file()), export_bytes);

    // A painting that cannot be made says so and hands nothing over.
    auto broken = std::make_shared<PerInfo>("c", "丁");
    broken->set_tex_path(files::to_utf8(work_.path() / "missing.png"));
    auto failing =
        actions.drag_data(std::make_shared<DragOutPainting>(DragOutPainting{broken, {}}));
    EXPECT_EQ(failing->GetDataSize(), 0u);
    EXPECT_TRUE(status().starts_with("拖出失败：丁：")) << status();

    // The folder goes with the window.
    data.reset();
    second.reset();
    failing.reset();
    frame_->Destroy();
    pump_events();
    EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
}  // namespace kestrune::testing
