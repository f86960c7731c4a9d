// The Windows build runs under Wine and cannot give input through the X server.
#ifdef _WIN32

#include "x_input.h"

namespace kestrune::testing {

bool x_input_available() {
    return false;
}

bool xdotool(const std::vector<std::string>&) {
    return false;
}

wxPoint screen_centre(const wxWindow* window) {
    const wxRect rect = window->GetScreenRect();
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

bool wheel_at(wxPoint, int, int) {
    return false;
}

bool drop_from_another_program(const std::vector<std::string>&, wxPoint) {
    return false;
}

}  // namespace kestrune::testing

#endif  // _WIN32
