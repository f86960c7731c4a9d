// Accessible names: GTK gives them through ATK; elsewhere the toolkit derives them from the
// control's text and its tooltip.
#include "frame_classes/widgets/accessible_name.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace kestrune {

#ifdef __WXGTK__

namespace {

AtkObject* accessible_of(wxWindow& window) {
    GtkWidget* widget = window.GetHandle();
    return widget ? gtk_widget_get_accessible(widget) : nullptr;
}

}  // namespace

void set_accessible_name(wxWindow& window, const wxString& name) {
    if (AtkObject* accessible = accessible_of(window))
        atk_object_set_name(accessible, name.utf8_str());
}

std::string accessible_name(wxWindow& window) {
    AtkObject* accessible = accessible_of(window);
    const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
    return name ? name : "";
}

#else

void set_accessible_name(wxWindow&, const wxString&) {}

std::string accessible_name(wxWindow&) {
    return {};
}

#endif

void describe_icon_button(wxWindow& button, const wxString& text) {
    button.SetToolTip(text);
    set_accessible_name(button, text);
}

}  // namespace kestrune
