// The interface language of the window program.
#include "frame_classes/interface_language.h"

#include <exception>
#include <string>

#include <wx/log.h>
#include <wx/translation.h>

#include "formats/json_text.h"
#include "formats/language_catalog.h"
#include "frame_classes/checked_catalogs.h"
#include "frame_classes/widgets/stock_labels.h"
#include "frame_classes/widgets/ui_text.h"
#include "platform/app_dirs.h"
#include "structs_classes/data_files.h"
#include "structs_classes/setting_structs.h"
#include "structs_classes/work_path.h"

namespace kestrune {

namespace fs = std::filesystem;

ui_language::Choice stored_language_choice(const std::optional<fs::path>& option) {
    try {
        const std::optional<fs::path> work_path = existing_work_path(work_places(option));
        if (!work_path) return ui_language::Choice::automatic;
        return ui_language_setting(json::read_file(setting_file(*work_path), json::Top::object));
    } catch (const std::exception&) {
        // The start reads the settings again and says what is wrong with them.
        return ui_language::Choice::automatic;
    }
}

void let_toolkit_follow(ui_language::Choice choice) {
    if (choice == ui_language::Choice::automatic) return;
    ui_language::set_process_language(ui_language::resolve(choice, {}));
}

ui_language::Language use_interface_language(ui_language::Choice choice,
                                             const std::vector<fs::path>& catalog_dirs) {
    // The core's texts first: the language it could load a catalog for is the window's too.
    const ui_language::Language language = ui_language::use_language(choice, catalog_dirs);
    // The toolkit's own catalogs lie beside the executable in the Windows zip.
    std::vector<fs::path> folders = catalog_dirs;
    if (const auto executable = app_dirs::executable_folder()) folders.push_back(*executable);

    auto* translations = new wxTranslations;
    translations->SetLoader(new CheckedCatalogLoader(std::move(folders)));  // owned by it
    wxTranslations::Set(translations);  // replaces, and deletes, the ones in use before
    translations->SetLanguage(language == ui_language::Language::english
                                  ? wxLANGUAGE_ENGLISH
                                  : wxLANGUAGE_CHINESE_SIMPLIFIED);
    {
        wxLogNull quiet;  // a missing catalogue leaves the source texts, which is no fault
        translations->AddCatalog(text_domain, wxLANGUAGE_CHINESE_SIMPLIFIED);
        translations->AddStdCatalog();
    }
    label_stock_buttons_of_dialogs();
    return language;
}

}  // namespace kestrune
