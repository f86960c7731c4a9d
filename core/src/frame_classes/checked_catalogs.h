// The toolkit's catalog loader: wxTranslations gets only catalogs that our own reader has
// checked (its plural expression above all, which the toolkit's parser follows down without a
// limit), read from the program's catalog folders, one of which users can write to.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/translation.h>

namespace kestrune {

class CheckedCatalogLoader : public wxTranslationsLoader {
  public:
    // Looks in each of `folders` for <lang>/LC_MESSAGES/<domain>.mo, then <lang>/<domain>.mo,
    // the toolkit's own layout; catalogs in none of them come from the system's places.
    explicit CheckedCatalogLoader(std::vector<std::filesystem::path> folders);

    // The catalog found first, once our reader has taken it; none (and a line on standard
    // error) when it refuses it: the texts then stay in their source language.
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& lang) override;
    wxArrayString GetAvailableTranslations(const wxString& domain) const override;

  private:
    std::optional<std::filesystem::path> find(const wxString& domain, const wxString& lang) const;

    std::vector<std::filesystem::path> folders_;
    wxFileTranslationsLoader system_;
};

}  // namespace kestrune
