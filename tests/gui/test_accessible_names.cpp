// Every control of the main window and of the settings dialogs has a name that assistive tools
// read: its text, or one given for the controls that show none (icon buttons, the tree, the
// picture area, lists, fields).
#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include "dialog_driving.h"
#include "formats/json_text.h"
#include "frame_classes/dialogs/location_update.h"
#include "frame_classes/dialogs/names_edit_frame.h"
#include "frame_classes/dialogs/setting_frame.h"
#include "frame_classes/main_frame.h"
#include "frame_classes/widgets/accessible_name.h"
#include "structs_classes/data_files.h"

namespace kestrune::testing {
namespace {

// Texts, lines, pictures and the status bar are read for what they show or are decoration, and
// panels that hold controls are read through them; every other control and every window that
// takes the focus is something the user works with.
bool works_with(wxWindow* window) {
    if (dynamic_cast<wxStaticText*>(window) || dynamic_cast<wxStaticLine*>(window) ||
        dynamic_cast<wxStaticBitmap*>(window) || dynamic_cast<wxStaticBox*>(window) ||
        dynamic_cast<wxStatusBar*>(window))
        return false;
    if (dynamic_cast<wxPanel*>(window) && !window->GetChildren().empty()) return false;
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

TEST(AccessibleNames, EveryControlOfTheMainWindowAndTheSettingsDialogsHasOne) {
#ifndef __WXGTK__
    GTEST_SKIP() << "the names are read through GTK's accessibility objects";
#endif
    TempWorkPath work;
    ScriptedDesktop desktop;
    NamesTable names;
    json::Json settings = json::read_file(setting_file(work.path()));
    json::Json sources = json::Json::object();

    using Make = std::function<wxWindow*()>;
    const std::vector<std::pair<const char*, Make>> windows = {
        {"main window", [&] { return MainFrame::create(nullptr, work.path(), desktop); }},
        {"settings", [&] { return new Setting(nullptr, settings, work.path(), names, desktop); }},
        {"names editor", [&] { return new NamesEditFrame(nullptr, names, work.path(), desktop); }},
        {"localisation update",
         [&] { return new LocationUpdate(nullptr, names, work.path(), sources, desktop); }},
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
