// The toolkit gets only catalogs our reader has taken: one whose plural expression nests too
// deep for the toolkit's parser is refused before it sees it, and the texts stay as they are.
#include <gtest/gtest.h>

#include <string>

#include <wx/translation.h>

#include "../core/mo_file.h"
#include "../core/temp_dir.h"
#include "frame_classes/checked_catalogs.h"
#include "frame_classes/interface_language.h"
#include "platform/ui_language.h"

namespace kestrune::testing {
namespace {

std::string header(const std::string& plural) {
    return "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=" + plural +
           ";\n";
}

TEST(CheckedCatalogs, OnlyCatalogsOurReaderTakesReachTheToolkit) {
    const std::string deep = std::string(20000, '(') + "n != 1" + std::string(20000, ')');
    struct Case {
        const char* domain;
        const char* lang;
        const char* place;  // under the folder
        std::string plural;
        bool loaded;
    };
    const Case cases[] = {
        {"kestrune", "en", "en/LC_MESSAGES/kestrune.mo", "(n != 1)", true},
        {"kestrune", "en", "en/LC_MESSAGES/kestrune.mo", deep, false},
        // The toolkit's own catalog, as the Windows zip keeps it beside the program.
        {"wxstd", "zh_CN", "zh_CN/wxstd.mo", "0", true},
        {"wxstd", "zh_CN", "zh_CN/wxstd.mo", deep, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.place) + (c.loaded ? " sound" : " deep"));
        TempDir dir;
        dir.touch(c.place, mo_file({{"", header(c.plural)}, {"甲", "A"}}));
        // Through a wxTranslations of its own, which owns (and deletes) what it loads.
        wxTranslations translations;
        auto* loader = new CheckedCatalogLoader({dir.path()});
        translations.SetLoader(loader);
        translations.SetLanguage(c.lang);
        translations.AddCatalog(c.domain, wxLANGUAGE_GERMAN);
        const wxString* text = translations.GetTranslatedString(wxString::FromUTF8("甲"), c.domain);
        EXPECT_EQ(text != nullptr, c.loaded);
        if (text) {
            EXPECT_EQ(*text, "A");
        }
        EXPECT_NE(loader->GetAvailableTranslations(c.domain).Index(c.lang), wxNOT_FOUND);
    }
}

TEST(CheckedCatalogs, AWindowAskedForSuchACatalogStaysInChinese) {
    TempDir dir;
    const std::string deep = std::string(20000, '(') + "n != 1" + std::string(20000, ')');
    dir.touch("en/LC_MESSAGES/kestrune.mo", mo_file({{"", header(deep)}, {"确认", "OK"}}));
    EXPECT_EQ(use_interface_language(ui_language::Choice::english, {dir.path()}),
              ui_language::Language::chinese);
    EXPECT_EQ(wxGetTranslation(wxString::FromUTF8("确认"), "kestrune").utf8_string(), "确认");
    use_interface_language(ui_language::Choice::chinese, {});  // as the other tests expect
}

}  // namespace
}  // namespace kestrune::testing
