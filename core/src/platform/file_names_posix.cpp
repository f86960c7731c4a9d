// File names on POSIX systems: bytes, whatever their case.
#ifndef _WIN32

#include "platform/file_names.h"

namespace kestrune::files {

int compare_names(std::string_view a, std::string_view b) {
    return a.compare(b);
}

}  // namespace kestrune::files

#endif
