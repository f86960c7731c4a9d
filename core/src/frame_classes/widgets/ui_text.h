// Window texts in the interface language. Every text is written in Chinese (UTF-8) in the code;
// that text is also the key into the catalog of the language in use.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

#include <wx/arrstr.h>
#include <wx/string.h>

namespace kestrune {

// The catalog domain of the program's own texts.
inline constexpr const char* text_domain = "kestrune";

// `source` in the interface language: its translation in the program's catalog, or `source`
// itself when no catalog is in use or it has no entry.
wxString wx_tr(const char* source);

// The same with each "{name}" in the translated text replaced by the value given for it (UTF-8).
wxString wx_tr(const char* source,
               std::initializer_list<std::pair<std::string_view, std::string_view>> values);

// A text marked for the catalog where it is written (a table of the core's), in the interface
// language.
wxString translated(std::string_view source);

template <std::size_t N>
wxArrayString translated(const std::array<std::string_view, N>& sources) {
    wxArrayString texts;
    for (const std::string_view source : sources) texts.Add(translated(source));
    return texts;
}

}  // namespace kestrune
