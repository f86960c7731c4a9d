// The main window's menu bar ("文件", "帮助") and the about box it opens. The window supplies
// what each command does; every command has a mnemonic, the usual ones a shortcut too.
#pragma once

#include <functional>

#include <wx/frame.h>
#include <wx/string.h>

namespace kestrune {

struct MainMenuCommands {
    std::function<void()> open_folder;
    std::function<void()> open_files;
    std::function<void()> export_;
    std::function<void()> settings;
    std::function<void()> quit;
    std::function<void()> about;
};

// The ids of the menu's commands, made afresh for each window.
struct MainMenuIds {
    int open_folder;
    int open_files;
    int export_;
    int settings;
    int quit;
    int about;
};

// Gives the frame its menu bar. It is part of the window's layout: made before the window is
// sized, so that the window with its menu fits the screen.
MainMenuIds build_main_menu(wxFrame& frame);

// Binds each command of the menu to the frame.
void bind_main_menu(wxFrame& frame, const MainMenuIds& ids, MainMenuCommands commands);

// A menu label in the interface language with its mnemonic `key`: a translation that holds its
// own ("&Open Folder…") keeps it; a text without one (the Chinese) gets "(&O)" before its
// ellipsis, as Chinese menus show it.
wxString menu_label(const wxString& translated, char key);

// The small "关于 Kestrune" box: the program's name, version and licence.
void show_about_box(wxWindow* parent);

}  // namespace kestrune
