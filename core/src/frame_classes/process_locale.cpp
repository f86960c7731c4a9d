// The process locale of the window program.
#include "frame_classes/process_locale.h"

#include <clocale>

#include <wx/uilocale.h>

namespace kestrune {

bool use_environment_locale() {
    const bool used = wxUILocale::UseDefault();
    // Our own text forms read numbers with std::from_chars, but the toolkit and the C library
    // format and read them by LC_NUMERIC ("0,5" under a comma locale).
    std::setlocale(LC_NUMERIC, "C");
    return used;
}

}  // namespace kestrune
