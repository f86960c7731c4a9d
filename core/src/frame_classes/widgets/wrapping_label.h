// A label that shows the whole of a text that may be wider than the label.
#pragma once

#include <functional>

#include <wx/stattext.h>

namespace kestrune {

// A text broken into lines, and the width of its widest line.
struct WrappedText {
    wxString text;
    int widest = 0;
};

// Breaks `text` into lines no wider than `width`, as `measure` measures them, by inserting line
// breaks (the text's own line breaks stay). A line ends after its last space, slash or
// backslash, or between two characters where either is a wide (CJK) one, unless the next
// character is a closing punctuation mark; where a line has no such place, it ends where it is
// full. A character wider than `width` has a line of its own. Removing the inserted breaks gives
// the text back.
WrappedText wrap_text(const wxString& text, int width,
                      const std::function<int(const wxString&)>& measure);

// A label whose text is broken into lines that fit the width the label has, and broken again
// when that width changes; its height follows the number of lines: the windows that hold it are
// laid out again, and its top-level window grows taller when the lines need more room than it
// has. The shown label (GetLabel) holds the inserted line breaks, text() the text as it was set.
class WrappingLabel : public wxStaticText {
  public:
    WrappingLabel(wxWindow* parent, wxWindowID id, const wxString& text,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = 0, const wxString& name = wxASCII_STR(wxStaticTextNameStr));

    // Shows `text`, broken into lines that fit the label's present width.
    void SetLabel(const wxString& text) override;

    const wxString& text() const { return text_; }

  private:
    void show_lines(int width);
    void lay_out_holders();
    void resized(wxSizeEvent& event);

    wxString text_;
    int wrapped_for_ = -1;  // the width the shown lines were broken for; -1: not broken yet
    int widest_ = 0;        // the widest shown line
};

}  // namespace kestrune
