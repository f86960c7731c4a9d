// Every control of every window has a name that assistive tools read: its text, or one given
// for the controls that show none (icon buttons, the tree, the picture area, lists, fields).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "dialog_driving.h"
#include "formats/json_text.h"
#include "frame_classes/dialogs/atlas_spilt_frame.h"
#include "frame_classes/dialogs/face_match_frame.h"
#include "frame_classes/dialogs/failure_list.h"
#include "frame_classes/dialogs/location_update.h"
#include "frame_classes/dialogs/names_edit_frame.h"
#include "frame_classes/dialogs/setting_frame.h"
#include "frame_classes/main_frame.h"
#include "frame_classes/picture/painting_viewer.h"
#include "frame_classes/widgets/accessible_name.h"
#include "image/png_codec.h"
#include "platform/files.h"
#include "structs_classes/data_files.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

// Texts, lines and pictures are read for what they show or are decoration; every other control
// and every window that takes the focus is something the user works with.
bool works_with(wxWindow* window) {
    if (dynamic_cast<wxStaticText*>(window) || dynamic_cast<wxStaticLine*>(window) ||
        dynamic_cast<wxStaticBitmap*>(window) || dynamic_cast<wxStaticBox*>(window))
        return false;
    return dynamic_cast<wxControl*>(window) || window->AcceptsFocus();
}

void collect_unnamed(wxWindow* window, std::vector<std::string>& unnamed) {
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel()) continue;
        if (works_with(child) && accessible_name(*child).empty())
            unnamed.push_back(child->GetName().utf8_string());
        collect_unnamed(child, unnamed);
    }
}

TEST(AccessibleNames, EveryControlOfEveryWindowHasOne) {
#ifndef __WXGTK__
    GTEST_SKIP() << "the names are read through GTK's accessibility objects";
#endif
    TempWorkPath work;
    ScriptedDesktop desktop;
    FaceExports exports;
    NamesTable names;
    json::Json settings = json::read_file(setting_file(work.path()));
    json::Json sources = json::Json::object();
    const fs::path texture = work.path() / "painting.png";
    write_png(texture, Image::filled(40, 30, {90, 120, 150, 255}));
    auto item = std::make_shared<PerInfo>("painting", "甲");
    item->set_tex_path(files::to_utf8(texture));
    item->set_must_able(true);
    auto painting = std::make_shared<const Image>(Image::filled(40, 30, {1, 2, 3, 255}));

    using Make = std::function<wxWindow*()>;
    const std::vector<std::pair<const char*, Make>> windows = {
        {"main window", [&] { return MainFrame::create(nullptr, work.path(), desktop); }},
        {"settings", [&] { return new Setting(nullptr, settings, work.path(), names, desktop); }},
        {"names editor", [&] { return new NamesEditFrame(nullptr, names, work.path(), desktop); }},
        {"localisation update",
         [&] { return new LocationUpdate(nullptr, names, work.path(), sources, desktop); }},
        {"face compositing", [&] { return new FaceMatchFrame(nullptr, item, desktop, exports); }},
        {"atlas split", [&] { return new AtlasSpiltFrame(nullptr, item, desktop); }},
        {"failure list",
         [&] {
             return new FailureList(nullptr, {{"painting", "无法读取"}});
         }},
        {"viewer", [&] { return new PaintingViewer(nullptr, painting, "甲", {}); }},
    };
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        wxWindow* window = make();
        ASSERT_TRUE(window);
        window->Show();
        pump_events();
        std::vector<std::string> unnamed;
        collect_unnamed(window, unnamed);
        EXPECT_EQ(unnamed, std::vector<std::string>{});
        window->Destroy();
        pump_events();
    }
}

}  // namespace
}  // namespace kestrune::testing
