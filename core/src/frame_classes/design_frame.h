// Layout classes: each builds its window's controls and binds every event to a virtual handler
// that only passes the event on; the logic classes derive from them and override the handlers.
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/srchctrl.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include "frame_classes/main_menu.h"

namespace kestrune::design {

// Holds the main window's controls and the event handlers that a derived class overrides. The
// constructor creates the controls, after which derived code reaches them through the protected
// pointers; wx parent windows own them, so they are not deleted here. Each default handler calls
// Skip(), which lets the toolkit go on with its own processing. An override that leaves out Skip()
// stops that processing.
class MainFrame : public wxFrame {
  public:
    // A lower bound: build_left_panel scales it and widens the panel when its contents need more.
    static constexpr int left_panel_width = 325;  // at 100 %
    // Applied on all four sides, so the picture takes 10 pixels more than its own size in each
    // direction.
    static constexpr int picture_border = 5;

    explicit MainFrame(wxWindow* parent, wxWindowID id = wxID_ANY,
                       const wxString& title = wxS("Kestrune"),
                       const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxSize(1024, 576),
                       long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);

  protected:
    wxPanel* m_panel_left;
    wxChoice* m_choice_filter;
    wxSearchCtrl* m_searchCtrl1;
    wxTreeCtrl* m_treeCtrl_info;
    wxButton* m_button_work;
    wxButton* m_button_change;
    wxButton* m_button_setting;
    wxGauge* m_gauge_state;
    wxScrolledWindow* m_scrolledWindow2;
    wxStaticBitmap* m_bitmap_show;
    wxStaticText* m_staticText_info;
    wxStatusBar* m_statusBar1;
    MainMenuIds menu_ids_{};

    // Skipping lets the frame's default close handling destroy the window; an override that
    // neither skips nor destroys it keeps it open.
    virtual void exit(wxCloseEvent& event) { event.Skip(); }
    virtual void on_key_Down(wxKeyEvent& event) { event.Skip(); }
    // Bound to wxEVT_MOVE_END: it runs when a move of the window ends, not when its size changes.
    virtual void resize(wxMoveEvent& event) { event.Skip(); }
    virtual void filter_work(wxCommandEvent& event) { event.Skip(); }
    virtual void search(wxCommandEvent& event) { event.Skip(); }
    virtual void on_info_select(wxTreeEvent& event) { event.Skip(); }
    // The tree needs the skipped click for its own selecting and expanding.
    virtual void on_tree_click(wxMouseEvent& event) { event.Skip(); }
    virtual void on_tree_key(wxTreeEvent& event) { event.Skip(); }
    virtual void work(wxCommandEvent& event) { event.Skip(); }
    virtual void choice_file(wxCommandEvent& event) { event.Skip(); }
    virtual void setting(wxCommandEvent& event) { event.Skip(); }

  private:
    // Also assigns the pointers of the controls inside the panel; the caller still has to add the
    // panel to a sizer.
    wxPanel* build_left_panel();
};

}  // namespace kestrune::design
