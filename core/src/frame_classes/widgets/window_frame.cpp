// The window manager's frame, counted or allowed for.
#include "frame_classes/widgets/window_frame.h"

#ifdef __WXGTK__
#include <gdk/gdk.h>
#endif

#include "frame_classes/widgets/window_size.h"

namespace kestrune {

namespace {

// A usual frame at 100 %: a title bar and thin borders. Managers draw their title text at the
// desktop's font scale, so the title bar is taken at the window's scale.
constexpr int title_bar = 30;
constexpr int border = 4;

wxSize usual_frame(const wxTopLevelWindow& window) {
    // A window without a caption gets no title bar; one without any border, no frame at all.
    if (window.HasFlag(wxBORDER_NONE)) return {0, 0};
    const int top = window.HasFlag(wxCAPTION) ? scaled(window, title_bar) : 0;
    return {2 * border, top + 2 * border};
}

}  // namespace

wxSize frame_not_counted([[maybe_unused]] const wxTopLevelWindow& window) {
#ifdef __WXGTK__
    const auto& counted = window.m_decorSize;
    if (counted.left + counted.right + counted.top + counted.bottom > 0) return {0, 0};
    return usual_frame(window);
#else
    return {0, 0};
#endif
}

wxSize outer_size(const wxTopLevelWindow& window) {
    return window.GetSize() + frame_not_counted(window);
}

wxRect outer_rect(const wxTopLevelWindow& window) {
#ifdef __WXGTK__
    // GDK asks the X server for the frame window the manager put the window in.
    GdkWindow* drawn = window.GTKGetDrawingWindow();
    GdkWindow* shown = drawn ? gdk_window_get_toplevel(drawn) : nullptr;
    if (shown && gdk_window_is_visible(shown)) {
        GdkRectangle frame{};
        gdk_window_get_frame_extents(shown, &frame);
        int x = 0;
        int y = 0;
        gdk_window_get_origin(shown, &x, &y);
        const wxRect own(x, y, gdk_window_get_width(shown), gdk_window_get_height(shown));
        const wxRect framed(frame.x, frame.y, frame.width, frame.height);
        if (framed != own) return framed;
        // No manager frames it: the frame one would draw, at the place the window asked for.
        return {framed.GetPosition(), framed.GetSize() + usual_frame(window)};
    }
#endif
    return {window.GetPosition(), outer_size(window)};
}

}  // namespace kestrune
