// Scaled window sizes.
#include "frame_classes/widgets/window_size.h"

#include <algorithm>
#include <cmath>

#include <wx/dialog.h>
#include <wx/display.h>

#ifdef __WXGTK__
#include <gdk/gdk.h>
#endif

#include "frame_classes/widgets/least_size.h"
#include "frame_classes/widgets/scrolled_contents.h"
#include "frame_classes/widgets/text_fields.h"
#include "frame_classes/widgets/window_frame.h"

namespace kestrune {

double display_scale([[maybe_unused]] const wxWindow& window) {
    double scale = 1.0;
#ifdef __WXGTK__
    // GTK draws text at its screen resolution, 96 dots an inch at 100 %; a desktop's font
    // scaling and GDK_DPI_SCALE change that resolution and nothing else.
    if (GdkScreen* screen = gdk_screen_get_default()) {
        const double resolution = gdk_screen_get_resolution(screen);
        if (resolution > 0) scale = resolution / 96.0;
    }
#endif
#ifdef __WXMSW__
    // Windows scales its fonts with the screen's DPI, and pixels laid out for 96 DPI with them.
    scale = window.GetDPIScaleFactor();
#endif
    return std::max(scale, 1.0);
}

int scaled(const wxWindow& window, int length) {
    return static_cast<int>(std::lround(length * display_scale(window)));
}

wxSize scaled(const wxWindow& window, wxSize size) {
    const double scale = display_scale(window);
    auto one = [scale](int length) {
        return length < 0 ? length : static_cast<int>(std::lround(length * scale));
    };
    return {one(size.GetWidth()), one(size.GetHeight())};
}

wxRect work_area(const wxWindow& window) {
    const int index = wxDisplay::GetFromWindow(&window);
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

namespace {

// Keeps the window's client area at least `least`. wxGTK turns a least size into the manager's
// hints for the client area with the frame it knows at that moment; learning the frame later, it
// takes the frame off the client's least size. Set again at each resize, the least size holds
// with the frame known as well.
void keep_least_client_size(wxTopLevelWindow& window, wxSize least) {
    window.SetMinClientSize(least);
    window.Bind(wxEVT_SIZE, [&window, least](wxSizeEvent& event) {
        event.Skip();
        if (window.GetMinClientSize() != least) window.SetMinClientSize(least);
#ifdef __WXMSW__
        // Windows asks the program for the least size while the user drags a border, but Wine
        // hands no least size of a resizable window to the X window manager it runs under, which
        // then makes the window as small as it is dragged. Made smaller than its least size, the
        // window takes it back, once the resize has been handled.
        const wxSize client = window.GetClientSize();
        if ((client.x < least.x || client.y < least.y) && !window.IsIconized() &&
            !window.IsMaximized())
            window.CallAfter([&window, least] {
                wxSize size = window.GetClientSize();
                size.IncTo(least);
                if (size != window.GetClientSize()) window.SetClientSize(size);
            });
#endif
    });
}

}  // namespace

void size_from_contents(wxTopLevelWindow& window, wxSize size_at_100, wxSize least_at_100) {
    text_fields_fit_their_text(window);
    // In client sizes: what the window's frame takes (a frame's status bar, and the title bar
    // and borders, counted or allowed for) is left of the work area for the controls.
    const wxSize around = window.GetSize() - window.GetClientSize();
    const wxSize room = work_area(window).GetSize() - around - frame_not_counted(window);
    wxSize needed = least_client_size(&window);
    auto* dialog = dynamic_cast<wxDialog*>(&window);
    if (dialog && (needed.GetWidth() > room.GetWidth() || needed.GetHeight() > room.GetHeight())) {
        scroll_contents(*dialog);
        needed = least_client_size(&window);
    }
    wxSize size = scaled(window, size_at_100) - around;
    size.DecTo(room);
    size.IncTo(needed);
    // A window can be made smaller down to what its controls need (a dialog that scrolls them,
    // down to its button row), or to its own least size where it has one.
    wxSize least = needed;
    if (least_at_100 != wxDefaultSize) {
        least = scaled(window, least_at_100) - around;
        least.DecTo(room);
        least.IncTo(needed);
    }
    keep_least_client_size(window, least);
    if (size != window.GetClientSize()) window.SetClientSize(size);
    window.Layout();
}

}  // namespace kestrune
