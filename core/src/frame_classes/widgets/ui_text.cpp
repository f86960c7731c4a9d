// Window texts in the interface language.
#include "frame_classes/widgets/ui_text.h"

#include <wx/translation.h>

#include "base/translation.h"

namespace kestrune {

// Both wx_tr forms look their text up through translated, in the text_domain catalog.
wxString wx_tr(const char* source) {
    return translated(source);
}

wxString translated(std::string_view source) {
    return wxGetTranslation(wxString::FromUTF8(source.data(), source.size()), text_domain);
}

wxString wx_tr(const char* source,
               std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    // Values are filled in after the lookup, so the catalog key keeps its placeholders.
    return wxString::FromUTF8(fill(wx_tr(source).utf8_string(), values));
}

}  // namespace kestrune
