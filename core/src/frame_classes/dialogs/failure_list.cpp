// The list of an export's failures.
#include "frame_classes/dialogs/failure_list.h"

#include <utility>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/sizer.h>

#include "frame_classes/widgets/escape_closes.h"
#include "frame_classes/widgets/ui_text.h"
#include "frame_classes/widgets/window_placement.h"
#include "frame_classes/widgets/window_size.h"

namespace kestrune {

namespace {

constexpr int border = 5;

// Names and reasons are held as UTF-8, so they are decoded explicitly instead of through the
// current locale; bytes that are not valid UTF-8 give an empty string.
wxString text(const std::string& utf8) {
    return wxString::FromUTF8(utf8);
}

}  // namespace

// Takes over the failures and keeps them in failures_, because copy() builds its text from them
// later. The body must read failures_, as the parameter has been moved from.
FailureList::FailureList(wxWindow* parent, std::vector<RestoreFailure> failures)
    : wxDialog(parent, wxID_ANY, wx_tr("失败项"), wxDefaultPosition, wxSize(480, 320),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxS("FailureList")),
      failures_(std::move(failures)) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_listCtrl_failures = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator,
                                         wxS("m_listCtrl_failures"));
    m_listCtrl_failures->AppendColumn(wx_tr("名称"));
    m_listCtrl_failures->AppendColumn(wx_tr("原因"));
    for (const RestoreFailure& failure : failures_) {
        // Inserting at the current item count appends, so rows keep the order of failures_: the
        // first goes to row 0, the second to row 1. The returned index places the reason in column
        // 1 of the same row.
        const long row = m_listCtrl_failures->InsertItem(m_listCtrl_failures->GetItemCount(),
                                                         text(failure.name));
        m_listCtrl_failures->SetItem(row, 1, text(failure.message));
    }
    // Autosizing measures the items present at the time of the call, so it has to come after the
    // rows are filled in.
    m_listCtrl_failures->SetColumnWidth(0, wxLIST_AUTOSIZE);
    m_listCtrl_failures->SetColumnWidth(1, wxLIST_AUTOSIZE);
    column->Add(m_listCtrl_failures, 1, wxEXPAND | wxALL, border);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* copy_button = new wxButton(this, wxID_ANY, wx_tr("复制"), wxDefaultPosition,
                                     wxDefaultSize, 0, wxDefaultValidator, wxS("m_button_copy"));
    auto* close_button = new wxButton(this, wxID_CLOSE, wxEmptyString, wxDefaultPosition,
                                      wxDefaultSize, 0, wxDefaultValidator, wxS("m_button_close"));
    buttons->Add(copy_button, 0, wxALL, border);
    buttons->Add(close_button, 0, wxALL, border);
    column->Add(buttons, 0, wxALIGN_RIGHT, 0);
    SetSizer(column);
    Layout();
    size_from_contents(*this, GetSize());
    centre_where_it_opens(*this);
    // Names the close button as the one that Escape and the title bar's close box trigger, so they
    // end the dialog through the same handler.
    SetEscapeId(wxID_CLOSE);
    close_on_escape(*this);

    copy_button->Bind(wxEVT_BUTTON, &FailureList::copy, this);
    // EndModal is valid only while ShowModal runs, so the dialog has to be shown modally.
    close_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CLOSE); });
}

// Every entry ends in a newline, the last one too: (a, x) and (b, y) give "a\tx\nb\ty\n", and an
// empty list gives an empty string.
std::string FailureList::as_text(const std::vector<RestoreFailure>& failures) {
    std::string lines;
    for (const RestoreFailure& failure : failures)
        lines += failure.name + "\t" + failure.message + "\n";
    return lines;
}

void FailureList::copy(wxCommandEvent&) {
    // Opening fails when the clipboard cannot be had, for instance while another program holds it;
    // its contents then stay as they are.
    if (!wxTheClipboard->Open()) return;
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(text(as_text(failures_))));
    wxTheClipboard->Close();
}

}  // namespace kestrune
