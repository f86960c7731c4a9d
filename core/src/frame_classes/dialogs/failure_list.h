// The paintings an export could not write, each with its reason, and a button that copies the
// list as text.
#pragma once

#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include "thread_classes/extract_thread.h"

namespace kestrune {

class FailureList : public wxDialog {
  public:
    FailureList(wxWindow* parent, std::vector<RestoreFailure> failures);

    // The list as text: a line "name<TAB>reason" for each failure.
    static std::string as_text(const std::vector<RestoreFailure>& failures);

  private:
    void copy(wxCommandEvent& event);

    std::vector<RestoreFailure> failures_;
    wxListCtrl* m_listCtrl_failures;
};

}  // namespace kestrune
