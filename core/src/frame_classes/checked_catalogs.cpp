// Catalogs handed to wxTranslations after our own reader has taken them.
#include "frame_classes/checked_catalogs.h"

#include <exception>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>

#include <wx/buffer.h>

#include "formats/mo_catalog.h"
#include "platform/files.h"

namespace kestrune {

namespace fs = std::filesystem;

namespace {

fs::path from_wx(const wxString& text) {
    return files::from_utf8(text.utf8_string());
}

// The error_code form makes a missing or unreadable place count as "no file" instead of throwing
// out of the search.
bool is_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

CheckedCatalogLoader::CheckedCatalogLoader(std::vector<fs::path> folders)
    : folders_(std::move(folders)) {}

// Folder order outranks layout: for folders A and B, language "de" and domain "app" it tries
// A/de/LC_MESSAGES/app.mo, A/de/app.mo, and only then the same two under B.
std::optional<fs::path> CheckedCatalogLoader::find(const wxString& domain,
                                                   const wxString& lang) const {
    const fs::path name = from_wx(domain + ".mo");
    for (const fs::path& folder : folders_) {
        for (const fs::path& place :
             {folder / from_wx(lang) / "LC_MESSAGES" / name, folder / from_wx(lang) / name}) {
            if (is_file(place)) return place;
        }
    }
    return std::nullopt;
}

wxMsgCatalog* CheckedCatalogLoader::LoadCatalog(const wxString& domain, const wxString& lang) {
    const std::optional<fs::path> file = find(domain, lang);
    // The system's places are asked only when no folder has the file. A file that is found but
    // refused ends in null below, with no second try in later folders.
    if (!file) return system_.LoadCatalog(domain, lang);
    try {
        // The bytes that were checked are the ones the toolkit reads: the file is not opened
        // again, so that it cannot change in between.
        std::string bytes = files::read_file(*file, MoCatalog::max_file_size);
        // The parsed result is dropped; the call is here for the exception it throws on a catalog
        // it refuses. The buffer made next only points into bytes, so bytes must stay alive and
        // unchanged until CreateFromData returns.
        MoCatalog::parse(bytes, files::to_utf8(*file));
        const wxScopedCharBuffer data =
            wxScopedCharBuffer::CreateNonOwned(bytes.data(), bytes.size());
        return wxMsgCatalog::CreateFromData(data, domain);
    } catch (const std::exception& e) {
        std::cerr << "kestrune: catalog not used: " << e.what() << '\n';
        return nullptr;
    }
}

wxArrayString CheckedCatalogLoader::GetAvailableTranslations(const wxString& domain) const {
    wxArrayString languages = system_.GetAvailableTranslations(domain);
    // Each entry's name is tried as a language and kept only if find() has a catalog for it. A
    // language present in two folders, or already known to the system loader, is listed once. A
    // folder that cannot be read is passed over, and an error midway ends that folder only.
    for (const fs::path& folder : folders_) {
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const wxString lang = wxString::FromUTF8(files::to_utf8(it->path().filename()));
            if (find(domain, lang) && languages.Index(lang) == wxNOT_FOUND) languages.Add(lang);
        }
    }
    return languages;
}

}  // namespace kestrune
