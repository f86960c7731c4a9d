// The sign over a picture area that a preview is being prepared: a busy cursor over the area and
// a small "预览中…" in its top-left corner, drawn over the picture shown until then.
#pragma once

#include <wx/stattext.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace kestrune {

class PreviewBusySign {
  public:
    // The area is the picture control's parent; the sign goes with it when it closes.
    explicit PreviewBusySign(wxWindow* picture);

    void show();
    void hide();
    bool shown() const;

  private:
    wxWeakRef<wxWindow> area_;
    wxWeakRef<wxStaticText> label_;
};

}  // namespace kestrune
