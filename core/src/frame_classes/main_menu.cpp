// The main window's menu bar and about box.
#include "frame_classes/main_menu.h"

#include <utility>

#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "frame_classes/widgets/ui_text.h"
#include "kestrune_version.h"

namespace kestrune {

// Adds the access key in brackets, before a closing ellipsis: "打开文件夹…" with O gives "打开文件夹(&O)…",
// and "退出" with X gives "退出(&X)". A translation holding its own & is returned unchanged and the
// key is ignored.
wxString menu_label(const wxString& translated, char key) {
    if (translated.Contains(wxS("&"))) return translated;
    const wxString mnemonic = wxString::Format(wxS("(&%c)"), key);
    // This is the single ellipsis character; a label ending in three dots gets its key after them.
    const wxString ellipsis = wxString::FromUTF8("…");
    if (translated.EndsWith(ellipsis))
        return translated.Left(translated.length() - ellipsis.length()) + mnemonic + ellipsis;
    return translated + mnemonic;
}

namespace {

wxMenuItem* append(wxMenu& menu, int id, const wxString& label, const char* shortcut = nullptr) {
    wxString text = label;
    // wxWidgets reads the text after the tab as the accelerator, so the shortcut works as well as
    // being displayed.
    if (shortcut) text << wxS('\t') << shortcut;
    return menu.Append(id, text);
}

}  // namespace

// Builds the bar and returns the ids that bind_main_menu needs to attach the commands. The menus
// pass to the bar and the bar to the frame, which is why nothing here is deleted.
MainMenuIds build_main_menu(wxFrame& frame) {
    const MainMenuIds ids{wxWindow::NewControlId(), wxWindow::NewControlId(),
                          wxWindow::NewControlId(), wxWindow::NewControlId(),
                          wxWindow::NewControlId(), wxWindow::NewControlId()};

    auto* file = new wxMenu;
    // Access keys need to differ only within one menu or along the bar, so F can serve both this
    // menu's second entry and the menu itself.
    append(*file, ids.open_folder, menu_label(wx_tr("打开文件夹…"), 'O'), "Ctrl+O");
    append(*file, ids.open_files, menu_label(wx_tr("打开文件…"), 'F'), "Ctrl+Shift+O");
    file->AppendSeparator();
    append(*file, ids.export_, menu_label(wx_tr("导出…"), 'E'));
    append(*file, ids.settings, menu_label(wx_tr("设置…"), 'S'));
    file->AppendSeparator();
    append(*file, ids.quit, menu_label(wx_tr("退出"), 'X'), "Ctrl+Q");

    auto* help = new wxMenu;
    append(*help, ids.about, menu_label(wx_tr("关于 Kestrune"), 'A'));

    auto* bar = new wxMenuBar;
    bar->Append(file, menu_label(wx_tr("文件"), 'F'));
    bar->Append(help, menu_label(wx_tr("帮助"), 'H'));
    frame.SetMenuBar(bar);
    return ids;
}

void bind_main_menu(wxFrame& frame, const MainMenuIds& ids, MainMenuCommands commands) {
    const std::pair<int, std::function<void()>> bindings[] = {
        {ids.open_folder, std::move(commands.open_folder)},
        {ids.open_files, std::move(commands.open_files)},
        {ids.export_, std::move(commands.export_)},
        {ids.settings, std::move(commands.settings)},
        {ids.quit, std::move(commands.quit)},
        {ids.about, std::move(commands.about)}};
    // Each handler holds its own copy of the command, as the array ends with this function.
    // Handlers stay bound to the frame, so whatever a command captures must remain valid as long
    // as they can fire.
    for (const auto& [id, command] : bindings)
        frame.Bind(
            wxEVT_MENU, [command](wxCommandEvent&) { command(); }, id);
}

void show_about_box(wxWindow* parent) {
    // The version's length is passed along with its data, so the text needs no terminating zero.
    const wxString text = wxString::FromUTF8("Kestrune ") +
                          wxString::FromUTF8(kestrune_version.data(), kestrune_version.size()) +
                          wxS("\n\n") + wx_tr("从导出的贴图和网格还原游戏立绘。") + wxS("\n") +
                          wx_tr("以 MIT 许可证发布，版权所有 © 2026 Kestrune 作者。");
    // The menu's text, without the mnemonic that a translation gives it there.
    const wxString caption = wxStripMenuCodes(wx_tr("关于 Kestrune"), wxStrip_Mnemonics);
    wxMessageDialog box(parent, text, caption, wxOK | wxICON_INFORMATION);
    box.ShowModal();
}

}  // namespace kestrune
