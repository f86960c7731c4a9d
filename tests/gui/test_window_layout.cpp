// Every window and dialog whole at the display scale and on the screen this process runs on
// (CTest runs it at 100, 150 and 200 % on a large and a small screen, and under a window manager
// on the small one), in Chinese and in English: the window with its frame (title bar included)
// lies within the work area, a dialog that scrolls its controls can be resized, every control
// shown lies inside its parent's client area, or inside the area a scrolled parent scrolls
// through, gets at least the height it asks for, and a control that shows a fixed text gets its
// whole width too. In English, no window shows a Chinese text of the program's.
// KESTRUNE_LAYOUT_DUMP=<file> also writes every control's place, to compare layouts by eye.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/stockitem.h>
#include <wx/textentry.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

#include "dialog_driving.h"
#include "formats/json_text.h"
#include "frame_classes/dialogs/atlas_spilt_frame.h"
#include "frame_classes/dialogs/face_match_frame.h"
#include "frame_classes/dialogs/failure_list.h"
#include "frame_classes/dialogs/location_update.h"
#include "frame_classes/dialogs/names_edit_frame.h"
#include "frame_classes/dialogs/setting_frame.h"
#include "frame_classes/interface_language.h"
#include "frame_classes/main_frame.h"
#include "frame_classes/picture/painting_viewer.h"
#include "frame_classes/widgets/window_frame.h"
#include "image/png_codec.h"
#include "platform/files.h"
#include "platform/ui_language.h"
#include "structs_classes/data_files.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

std::string describe(const wxWindow* window) {
    std::string text = window->GetName().utf8_string();
    if (auto* control = dynamic_cast<const wxControl*>(window);
        control && !control->GetLabel().empty())
        text += " \"" + control->GetLabel().utf8_string() + "\"";
    return text;
}

std::string rect_text(const wxRect& r) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d,%d %dx%d)", r.x, r.y, r.width, r.height);
    return text;
}

// Controls that show one fixed text: narrower than that text, they cut it off. Fields, lists,
// trees and pictures scroll, wrap or fit what they show to the room they get.
bool shows_fixed_text(const wxWindow* window) {
    if (auto* label = dynamic_cast<const wxStaticText*>(window))
        return !label->HasFlag(wxST_ELLIPSIZE_START | wxST_ELLIPSIZE_MIDDLE | wxST_ELLIPSIZE_END |
                               wxST_NO_AUTORESIZE);
    return dynamic_cast<const wxButton*>(window) || dynamic_cast<const wxCheckBox*>(window) ||
           dynamic_cast<const wxChoice*>(window);
}

// Windows that scroll what they hold, or fit their picture to the room they get: any height
// shows what they hold.
bool fits_any_height(const wxWindow* window) {
    return dynamic_cast<const wxScrollHelperBase*>(window) ||
           dynamic_cast<const wxListBox*>(window) || dynamic_cast<const wxTreeCtrl*>(window) ||
           dynamic_cast<const wxStaticBitmap*>(window);
}

class LayoutCheck {
  public:
    explicit LayoutCheck(wxTopLevelWindow& window) : window_(window) {}

    std::vector<std::string> faults() {
        // The whole frame, title bar included: a window manager's own, or room for one where
        // none runs.
        const wxRect work = wxDisplay(&window_).GetClientArea();
        const wxRect outer = outer_rect(window_);
        if (!work.Contains(outer))
            faults_.push_back("the window with its frame " + rect_text(outer) +
                              " is not within the work area " + rect_text(work));
        // A dialog that scrolls its controls on a small screen can be made larger to see more.
        if (dynamic_cast<wxDialog*>(&window_) && !window_.HasFlag(wxRESIZE_BORDER) &&
            window_.FindWindow(wxS("scrolled_contents")))
            faults_.push_back("the window scrolls its controls but cannot be resized");
        walk(&window_, "");
        return faults_;
    }

    void dump(std::ostream& out) {
        out << "window " << describe(&window_) << " " << rect_text(window_.GetScreenRect()) << "\n";
        dump_children(out, &window_, 1);
    }

  private:
    static bool skipped(const wxWindow* child) {
        return child->IsTopLevel() || !child->IsShown() || dynamic_cast<const wxStatusBar*>(child);
    }

    void walk(wxWindow* parent, const std::string& path) {
        // In screen pixels: the parent's client area, or all that a scrolled parent scrolls
        // through.
        const auto* scrolled = dynamic_cast<const wxScrollHelperBase*>(parent);
        const wxRect room =
            scrolled ? wxRect(parent->ClientToScreen(scrolled->CalcScrolledPosition({0, 0})),
                              parent->GetVirtualSize())
                     : wxRect(parent->ClientToScreen({0, 0}), parent->GetClientSize());
        for (wxWindow* child : parent->GetChildren()) {
            if (skipped(child)) continue;
            const std::string where = path + "/" + describe(child);
            const wxRect rect = child->GetScreenRect();
            if (!room.Contains(rect))
                faults_.push_back(where + " " + rect_text(rect) + " is cut off: its parent has " +
                                  rect_text(room));
            if (!is_container(child)) check_size(child, where);
            // A control built of others (a picker, a search field on Windows) is checked
            // whole; how it lays out its parts is the toolkit's.
            if (!dynamic_cast<wxControl*>(child) || dynamic_cast<wxBookCtrlBase*>(child))
                walk(child, where);
        }
    }

    void check_size(wxWindow* control, const std::string& where) {
        const wxSize size = control->GetSize();
        int height = control->GetBestSize().GetHeight();
        // A text field shows at least one line of its text (GTK's best height of a field does
        // not follow a scaled font).
        if (dynamic_cast<wxTextEntry*>(control))
            height = std::max(height, control->GetCharHeight());
        if (!fits_any_height(control) && size.GetHeight() < height)
            faults_.push_back(where + " is " + std::to_string(size.GetHeight()) +
                              " high, less than the " + std::to_string(height) + " it needs");
        if (!shows_fixed_text(control)) return;
        const int width = text_width(control);
        if (size.GetWidth() < width)
            faults_.push_back(where + " is " + std::to_string(size.GetWidth()) +
                              " wide, less than the " + std::to_string(width) + " it needs");
    }

    // What a control's text needs across: for a push button its label with the button's
    // padding (wx's least width of a default button is a convention, not a need).
    int text_width(wxWindow* control) {
        auto* button = dynamic_cast<wxButton*>(control);
        if (!button || wxIsStockID(button->GetId()) || button->GetLabel().empty())
            return control->GetBestSize().GetWidth();
        if (!scratch_) scratch_ = std::make_unique<wxFrame>(nullptr, wxID_ANY, wxS("scratch"));
        wxButton probe(scratch_.get(), wxID_ANY, button->GetLabel(), wxDefaultPosition,
                       wxDefaultSize, wxBU_EXACTFIT);
        probe.SetFont(button->GetFont());
        return probe.GetBestSize().GetWidth();
    }

    // Plain containers: their controls are checked one by one.
    static bool is_container(const wxWindow* window) {
        return (dynamic_cast<const wxPanel*>(window) &&
                !dynamic_cast<const wxScrollHelperBase*>(window)) ||
               dynamic_cast<const wxBookCtrlBase*>(window);
    }

    void dump_children(std::ostream& out, wxWindow* parent, int depth) {
        for (wxWindow* child : parent->GetChildren()) {
            if (skipped(child)) continue;
            const wxPoint at = child->GetScreenPosition() - window_.GetClientAreaOrigin() -
                               window_.GetScreenPosition();
            out << std::string(2 * depth, ' ') << describe(child) << " "
                << rect_text(wxRect(at, child->GetSize())) << " best " << child->GetBestSize().x
                << "x" << child->GetBestSize().y << "\n";
            dump_children(out, child, depth + 1);
        }
    }

    wxTopLevelWindow& window_;
    std::vector<std::string> faults_;
    std::unique_ptr<wxFrame> scratch_;  // never shown: holds the buttons that measure labels
};

std::vector<wxBookCtrlBase*> books(wxWindow* window) {
    std::vector<wxBookCtrlBase*> found;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(child)) found.push_back(book);
        for (wxBookCtrlBase* inner : books(child)) found.push_back(inner);
    }
    return found;
}

class WindowLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        settings_ = json::read_file(setting_file(work_.path()));
        texture_ = work_.path() / "painting.png";
        painting_ = std::make_shared<const Image>(Image::filled(640, 480, {90, 120, 150, 255}));
        write_png(texture_, *painting_);
        item_ = std::make_shared<PerInfo>("painting", "甲");
        item_->set_tex_path(files::to_utf8(texture_));
        item_->set_must_able(true);
    }
    void TearDown() override {
        pump_events();
        speak(ui_language::Choice::chinese);  // as the other tests expect
    }

    // Puts the language in use for the windows made from now on; whether it is.
    static bool speak(ui_language::Choice choice) {
        const auto wanted = ui_language::resolve(choice, {});
        return use_interface_language(choice, ui_language::catalog_folders()) == wanted;
    }

    using Visit = std::function<void(const std::string& name, wxTopLevelWindow& window)>;

    // Opens every window and dialog in turn, shown as the program shows it and laid out by the
    // toolkit, and hands each to `visit` while it is on the screen.
    void each_window(const Visit& visit) {
        using Make = std::function<std::unique_ptr<wxDialog>()>;
        json::Json sources = json::Json::object();
        const std::vector<std::pair<const char*, Make>> dialogs = {
            {"settings",
             [&] {
                 return std::make_unique<Setting>(nullptr, settings_, work_.path(), names_,
                                                  desktop_);
             }},
            {"names editor",
             [&] {
                 return std::make_unique<NamesEditFrame>(nullptr, names_, work_.path(), desktop_);
             }},
            {"localisation update",
             [&] {
                 return std::make_unique<LocationUpdate>(nullptr, names_, work_.path(), sources,
                                                         desktop_);
             }},
            {"face compositing",
             [&] { return std::make_unique<FaceMatchFrame>(nullptr, item_, desktop_, exports_); }},
            {"atlas split",
             [&] { return std::make_unique<AtlasSpiltFrame>(nullptr, item_, desktop_); }},
            {"export failures",
             [&] {
                 return std::make_unique<FailureList>(
                     nullptr, std::vector<RestoreFailure>{{"painting", "painting.png"}});
             }},
        };
        for (const auto& [name, make] : dialogs) {
            const std::unique_ptr<wxDialog> dialog = make();
            show(*dialog);
            visit(name, *dialog);
            dialog->Hide();
            pump_events();
        }

        // The main window with an item in its tree.
        wxWeakRef<MainFrame> frame = MainFrame::create(nullptr, work_.path(), desktop_);
        ASSERT_NE(frame, nullptr);
        show(*frame);
        frame->drop_files({files::to_utf8(texture_)});
        pump_events();
        visit("main window", *frame);
        // The chooser the export button opens, shown as the program shows it.
        wxTEST_DIALOG(press(frame, "m_button_work"),
                      Drive<wxSingleChoiceDialog>([&](wxSingleChoiceDialog* chooser) {
                          pump_events(std::chrono::milliseconds(300));
                          visit("export chooser", *chooser);
                          chooser->Hide();
                          return static_cast<int>(wxID_CANCEL);
                      }));

        auto* viewer = new PaintingViewer(nullptr, painting_, "甲", {});
        show(*viewer);
        visit("viewer", *viewer);
        viewer->Destroy();
        frame->Destroy();
    }

    static void show(wxTopLevelWindow& window) {
        if (!window.IsShown()) window.Show();
        if (auto* dialog = dynamic_cast<wxDialog*>(&window)) dialog->InitDialog();
        pump_events(std::chrono::milliseconds(300));
    }

    // Checks the layout of a window on the screen.
    void check(const std::string& name, wxTopLevelWindow& window) {
        SCOPED_TRACE(name);
        LayoutCheck check(window);
        for (const std::string& fault : check.faults()) ADD_FAILURE() << fault;
        // Every page of a notebook, each in turn.
        for (wxBookCtrlBase* book : books(&window)) {
            const int shown = book->GetSelection();
            for (std::size_t page = 0; page < book->GetPageCount(); ++page) {
                SCOPED_TRACE("page " + book->GetPageText(page).utf8_string());
                book->SetSelection(page);
                pump_events(std::chrono::milliseconds(100));
                for (const std::string& fault : LayoutCheck(window).faults())
                    ADD_FAILURE() << fault;
            }
            book->SetSelection(shown);
        }
        if (const char* dump = std::getenv("KESTRUNE_LAYOUT_DUMP")) {
            std::ofstream out(dump, std::ios::app);
            check.dump(out);
        }
        // KESTRUNE_LAYOUT_SHOTS=<folder>: a screenshot of each window, taken from outside the
        // process (tests/gui/tools/layout_shots.sh): the window waits, drawn, while
        // <folder>/<name>.ready exists.
        if (const char* shots = std::getenv("KESTRUNE_LAYOUT_SHOTS")) {
            window.Raise();
            pump_events(std::chrono::milliseconds(1500));
            const fs::path ready = files::from_utf8(std::string(shots) + "/" + name + ".ready");
            std::ofstream(ready).put('\n');
            EXPECT_TRUE(pump_until([&] { return !fs::exists(ready); }, std::chrono::seconds(30)))
                << "no screenshot of " << name;
        }
    }

    TempWorkPath work_;
    ScriptedDesktop desktop_;
    FaceExports exports_;
    json::Json settings_;
    NamesTable names_;
    fs::path texture_;
    std::shared_ptr<const Image> painting_;
    std::shared_ptr<PerInfo> item_;
};

TEST_F(WindowLayout, EveryWindowShowsEveryControlWholeInEachLanguage) {
    const std::pair<ui_language::Choice, const char*> languages[] = {
        {ui_language::Choice::chinese, ""}, {ui_language::Choice::english, " en"}};
    for (const auto& [choice, suffix] : languages) {
        ASSERT_TRUE(speak(choice)) << "no English catalog beside the test program";
        each_window(
            [&, suffix = std::string(suffix)](const std::string& name, wxTopLevelWindow& window) {
                check(name + suffix, window);
            });
    }
}

// ---- English ------------------------------------------------------------------------------

// Chinese characters, and the full-width punctuation that goes with them.
bool is_chinese(wxUniChar c) {
    const auto code = c.GetValue();
    return (code >= 0x3000 && code <= 0x303F) || (code >= 0x3400 && code <= 0x4DBF) ||
           (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFF00 && code <= 0xFFEF);
}

// Every text a window shows of its own: titles, labels, tool tips, choices, notebook pages,
// tree nodes, list headers, status fields; not what fields and lists of data hold.
class ShownTexts {
  public:
    void add_window(wxWindow* window, const std::string& path) {
        const std::string where = path + "/" + window->GetName().utf8_string();
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) add(where, top->GetTitle());
        if (auto* control = dynamic_cast<wxControl*>(window)) add(where, control->GetLabel());
        add(where + " tool tip", window->GetToolTipText());
        if (auto* choice = dynamic_cast<wxChoice*>(window))
            for (const wxString& entry : choice->GetStrings())
                // The language choice names each language in its own tongue.
                if (!(window->GetName() == "m_choice_ui_language" && entry == "中文"))
                    add(where, entry);
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(window))
            for (std::size_t page = 0; page < book->GetPageCount(); ++page)
                add(where, book->GetPageText(page));
        if (auto* tree = dynamic_cast<wxTreeCtrl*>(window))
            add_nodes(*tree, tree->GetRootItem(), where);
        if (auto* list = dynamic_cast<wxListCtrl*>(window))
            for (int column = 0; column < list->GetColumnCount(); ++column) {
                wxListItem header;
                header.SetMask(wxLIST_MASK_TEXT);
                list->GetColumn(column, header);
                add(where, header.GetText());
            }
        if (auto* bar = dynamic_cast<wxStatusBar*>(window))
            for (int field = 0; field < bar->GetFieldsCount(); ++field)
                add(where, bar->GetStatusText(field));
        for (wxWindow* child : window->GetChildren())
            if (!child->IsTopLevel()) add_window(child, where);
    }

    void add_menu(const wxMenu& menu, const std::string& where) {
        for (const wxMenuItem* item : menu.GetMenuItems()) add(where, item->GetItemLabel());
    }
    void add_menu_bar(const wxMenuBar& bar, const std::string& where) {
        for (std::size_t m = 0; m < bar.GetMenuCount(); ++m) {
            add(where, bar.GetMenuLabel(m));
            add_menu(*bar.GetMenu(m), where);
        }
    }

    // The texts with a Chinese character left once the data's own texts are taken out.
    std::vector<std::string> chinese(const std::vector<wxString>& data) const {
        std::vector<std::string> found;
        for (const auto& [where, text] : texts_) {
            wxString rest = text;
            for (const wxString& datum : data) rest.Replace(datum, wxEmptyString);
            if (std::any_of(rest.begin(), rest.end(), is_chinese))
                found.push_back(where + ": \"" + text.utf8_string() + "\"");
        }
        return found;
    }

    // The texts that hold one of `words` as a word of its own.
    std::vector<std::string> with_words(const std::vector<wxString>& words) const {
        std::vector<std::string> found;
        for (const auto& [where, text] : texts_)
            for (const wxString& word : words)
                if (holds_word(text, word)) {
                    found.push_back(where + ": \"" + text.utf8_string() + "\"");
                    break;
                }
        return found;
    }

  private:
    static bool holds_word(const wxString& text, const wxString& word) {
        for (std::size_t at = text.find(word); at != wxString::npos; at = text.find(word, at + 1)) {
            const std::size_t end = at + word.length();
            const bool starts = at == 0 || !wxIsalnum(text[at - 1]);
            const bool ends = end == text.length() || !wxIsalnum(text[end]);
            if (starts && ends) return true;
        }
        return false;
    }

    void add(const std::string& where, const wxString& text) {
        if (!text.empty()) texts_.emplace_back(where, text);
    }
    void add_nodes(wxTreeCtrl& tree, wxTreeItemId node, const std::string& where) {
        if (!node.IsOk()) return;
        if (node != tree.GetRootItem() || !tree.HasFlag(wxTR_HIDE_ROOT))
            add(where, tree.GetItemText(node));
        wxTreeItemIdValue cookie;
        for (auto child = tree.GetFirstChild(node, cookie); child.IsOk();
             child = tree.GetNextChild(node, cookie))
            add_nodes(tree, child, where);
    }

    std::vector<std::pair<std::string, wxString>> texts_;
};

class EnglishInterface : public WindowLayout {};

// Nor the program's placeholder words, which the Chinese interface shows as they are: the
// status lines before their first report, a missing file's path, a flag's state.
TEST_F(EnglishInterface, NoWindowShowsAChineseTextOrAPlaceholderWordOfTheProgram) {
    ASSERT_TRUE(speak(ui_language::Choice::english))
        << "no English catalog beside the test program";
    std::size_t windows = 0;
    each_window([&](const std::string& name, wxTopLevelWindow& window) {
        ++windows;
        ShownTexts texts;
        texts.add_window(&window, name);
        if (auto* frame = dynamic_cast<MainFrame*>(&window)) {
            EXPECT_GT(frame->painting_work().size(), 0u) << "nothing in the tree to look at";
            texts.add_menu(*frame->picture_actions().picture_menu(), name + " picture menu");
            texts.add_menu_bar(*frame->GetMenuBar(), name + " menu bar");
        }
        if (auto* viewer = dynamic_cast<PaintingViewer*>(&window))
            texts.add_menu(*viewer->canvas_menu(), name + " menu");
        // The item's name is data: the names table gives it, in Chinese.
        for (const std::string& text : texts.chinese({wxString::FromUTF8("甲")}))
            ADD_FAILURE() << text;
        for (const std::string& text : texts.with_words({"None", "NONE", "Empty", "True", "False"}))
            ADD_FAILURE() << "untranslated: " << text;
    });
    EXPECT_EQ(windows, 9u);
}

}  // namespace
}  // namespace kestrune::testing
