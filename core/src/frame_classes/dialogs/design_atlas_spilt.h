// Layout of the atlas split dialog "atlas切割工具": the atlas picker, the piece list, the picture
// and the save row; every handler only passes the event on.
#pragma once

#include <functional>
#include <optional>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filepicker.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "frame_classes/desktop.h"
#include "frame_classes/widgets/ui_text.h"
#include "frame_classes/widgets/wrapping_label.h"

namespace kestrune::design {

// A file picker whose browse button asks a chooser of ours (so tests can answer it), and whose
// text field announces a path only once it names an existing file. Without a chooser the
// button shows wx's own dialog.
class ChooserFilePicker : public wxFilePickerCtrl {
  public:
    using Chooser = std::function<std::optional<wxString>(const ChooserRequest& request)>;

    ChooserFilePicker(wxWindow* parent, wxWindowID id, const wxString& path,
                      const wxString& message, const wxString& wildcard, const wxPoint& pos,
                      const wxSize& size, long style, const wxString& name);

    void set_chooser(Chooser chooser) { chooser_ = std::move(chooser); }
    // What the browse button asks for: the message, the wildcard, the folder and name of the
    // current path, and the file-dialog style matching the picker's own.
    ChooserRequest browse_request();

    void UpdatePickerFromTextCtrl() override;

  private:
    void browse(wxCommandEvent& event);

    wxString message_;
    wxString wildcard_;
    Chooser chooser_;
};

class MyDialogAtlasSpilt : public wxDialog {
  public:
    explicit MyDialogAtlasSpilt(wxWindow* parent, wxWindowID id = wxID_ANY,
                                const wxString& title = wx_tr("atlas切割工具"),
                                const wxPoint& pos = wxDefaultPosition,
                                const wxSize& size = wxSize(512, 256),
                                long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

  protected:
    wxPanel* m_panel8;
    wxStaticText* m_staticText_target_name;
    ChooserFilePicker* m_filePicker_target_atlas;
    wxListBox* m_listBox_spilt_items;
    wxStaticBitmap* m_bitmap_show;
    wxStdDialogButtonSizer* m_sdbSizer2;
    wxButton* m_sdbSizer2Save;
    wxButton* m_sdbSizer2Cancel;
    WrappingLabel* m_staticText_info;

    virtual void load_atlas(wxFileDirPickerEvent& event) { event.Skip(); }
    virtual void view_item(wxCommandEvent& event) { event.Skip(); }
    virtual void save_item(wxCommandEvent& event) { event.Skip(); }
    virtual void exit(wxCommandEvent& event) { event.Skip(); }
    virtual void save_all(wxCommandEvent& event) { event.Skip(); }
};

}  // namespace kestrune::design
