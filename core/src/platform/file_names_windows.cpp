// File names on Windows: compared as the file systems do, ordinally without case
// (CompareStringOrdinal, which upper-cases with the system's own table).
#ifdef _WIN32

#include <windows.h>

#include <string>

#include "platform/file_names.h"

namespace kestrune::files {

namespace {

std::wstring wide(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), length);
    return out;
}

}  // namespace

int compare_names(std::string_view a, std::string_view b) {
    const std::wstring wa = wide(a), wb = wide(b);
    switch (CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(),
                                 static_cast<int>(wb.size()), TRUE)) {
        case CSTR_LESS_THAN:
            return -1;
        case CSTR_EQUAL:
            return 0;
        case CSTR_GREATER_THAN:
            return 1;
        default:
            return a.compare(b);  // not comparable as text: the bytes decide
    }
}

}  // namespace kestrune::files

#endif
