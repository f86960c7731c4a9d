// A label that breaks its text into lines that fit its width.
#include "frame_classes/widgets/wrapping_label.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "frame_classes/widgets/least_size.h"
#include "frame_classes/widgets/window_size.h"

namespace kestrune {

namespace {

// The characters of a text, a UTF-16 surrogate pair kept together.
std::vector<wxString> characters(const wxString& text) {
    std::vector<wxString> out;
    wxString pending;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        const auto value = c.GetValue();
        if (!pending.empty() && value >= 0xDC00 && value <= 0xDFFF) {
            pending += c;
            out.push_back(pending);
            pending.clear();
            continue;
        }
        if (!pending.empty()) {
            out.push_back(pending);
            pending.clear();
        }
        if (value >= 0xD800 && value <= 0xDBFF)
            pending = c;
        else
            out.emplace_back(c);
    }
    if (!pending.empty()) out.push_back(pending);
    return out;
}

char32_t code_point(const wxString& character) {
    const auto first = static_cast<char32_t>(character[0].GetValue());
    if (character.length() == 2 && first >= 0xD800 && first <= 0xDBFF) {
        const auto second = static_cast<char32_t>(character[1].GetValue());
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }
    return first;
}

// East Asian wide characters: lines may end before or after each of them.
bool is_wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Marks that close a phrase and never begin a line.
bool is_closing(char32_t c) {
    static constexpr char32_t closing[] = {U'，', U'。', U'：', U'；', U'！', U'？', U'、',
                                           U'）', U'」', U'』', U'》', U'】', U'”',  U'’',
                                           U',',  U'.',  U':',  U';',  U'!',  U'?',  U')'};
    return std::find(std::begin(closing), std::end(closing), c) != std::end(closing);
}

// Whether a line may end between `before` and `after`.
bool may_break_between(char32_t before, char32_t after) {
    if (is_closing(after)) return false;
    return before == U' ' || before == U'/' || before == U'\\' || is_wide(before) || is_wide(after);
}

// Appends one paragraph (a text without line breaks) broken into lines.
void wrap_paragraph(const std::vector<wxString>& chars, int width,
                    const std::function<int(const wxString&)>& measure, WrappedText& out) {
    std::size_t start = 0;
    while (start < chars.size()) {
        wxString line;
        std::size_t end = start;         // one past the line's last character
        std::size_t last_break = start;  // one past the last place where the line may end
        int line_width = 0;
        for (; end < chars.size(); ++end) {
            const int grown = measure(line + chars[end]);
            if (grown > width && end > start) break;
            line += chars[end];
            line_width = grown;
            if (end + 1 < chars.size() &&
                may_break_between(code_point(chars[end]), code_point(chars[end + 1])))
                last_break = end + 1;
        }
        if (end < chars.size() && last_break > start && last_break < end) {
            // The line ends at its last break place; the rest goes on the next line.
            line.clear();
            for (std::size_t i = start; i < last_break; ++i) line += chars[i];
            line_width = measure(line);
            end = last_break;
        }
        out.text += line;
        out.widest = std::max(out.widest, line_width);
        if (end < chars.size()) out.text += wxS('\n');
        start = end;
    }
}

}  // namespace

WrappedText wrap_text(const wxString& text, int width,
                      const std::function<int(const wxString&)>& measure) {
    WrappedText out;
    std::vector<wxString> paragraph;
    const std::vector<wxString> chars = characters(text);
    for (std::size_t i = 0; i <= chars.size(); ++i) {
        if (i < chars.size() && chars[i] != wxS("\n")) {
            paragraph.push_back(chars[i]);
            continue;
        }
        wrap_paragraph(paragraph, width, measure, out);
        paragraph.clear();
        if (i < chars.size()) out.text += wxS('\n');
    }
    return out;
}

WrappingLabel::WrappingLabel(wxWindow* parent, wxWindowID id, const wxString& text,
                             const wxPoint& pos, const wxSize& size, long style,
                             const wxString& name)
    : wxStaticText(parent, id, text, pos, size, style & ~wxST_ELLIPSIZE_MASK, name), text_(text) {
    Bind(wxEVT_SIZE, &WrappingLabel::resized, this);
}

void WrappingLabel::SetLabel(const wxString& text) {
    text_ = text;
    show_lines(GetClientSize().GetWidth());
    lay_out_holders();
}

void WrappingLabel::show_lines(int width) {
    wrapped_for_ = width;
    WrappedText wrapped;
    if (width > 0) {
        wrapped = wrap_text(text_, width, [this](const wxString& s) { return GetTextExtent(s).x; });
    } else {
        wrapped.text = text_;
        wrapped.widest = GetTextExtent(text_).x;
    }
    widest_ = wrapped.widest;
    // The label sizes itself to its lines; lay_out_holders gives it its width back.
    wxStaticText::SetLabel(wrapped.text);
}

void WrappingLabel::lay_out_holders() {
    if (!GetContainingSizer()) return;
    wxWindow* top = wxGetTopLevelParent(this);
    if (!top) return;
    top->Layout();
    if (GetParent() != top) GetParent()->Layout();
    // More lines than the window has room for: it grows downwards, as far as the screen allows.
    if (!top->GetSizer()) return;
    const int short_by = least_client_size(top).GetHeight() - top->GetClientSize().GetHeight();
    if (short_by <= 0) return;
    const wxSize size = top->GetSize();
    const int height = std::min(size.GetHeight() + short_by, work_area(*top).GetHeight());
    if (height > size.GetHeight()) {
        top->SetSize(size.GetWidth(), height);
        top->Layout();
    }
}

void WrappingLabel::resized(wxSizeEvent& event) {
    event.Skip();
    const int width = GetClientSize().GetWidth();
    // Narrowed down to its widest line (as when it sizes itself to its text), every line still
    // fits and nothing is broken again.
    if (width == wrapped_for_ || (width < wrapped_for_ && width >= widest_)) return;
    const wxString before = GetLabel();
    show_lines(width);
    if (GetLabel() == before) return;
    // The number of lines, and so the height the label needs, may have changed: the windows
    // that hold it lay it out again once this size change is over.
    CallAfter([label = wxWeakRef<WrappingLabel>(this)] {
        if (label) label->lay_out_holders();
    });
}

}  // namespace kestrune
