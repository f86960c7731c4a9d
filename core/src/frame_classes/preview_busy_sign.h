// The sign over a picture area that work on its picture goes on: a busy cursor over the area and
// a small text ("预览中…" while a preview is prepared) in its top-left corner, drawn over the
// picture shown until then.
#pragma once

#include <wx/stattext.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "frame_classes/widgets/ui_text.h"

namespace kestrune {

class PreviewBusySign {
  public:
    // The area is the picture control's parent; the sign goes with it when it closes.
    explicit PreviewBusySign(wxWindow* picture, const wxString& text = wx_tr("预览中…"),
                             const char* name = "m_staticText_busy");

    void show();
    void hide();
    bool shown() const;

  private:
    wxWeakRef<wxWindow> area_;
    wxWeakRef<wxStaticText> label_;
    wxString text_;
    const char* name_;
};

}  // namespace kestrune
