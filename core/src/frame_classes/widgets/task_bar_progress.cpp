// The task bar button's progress: wxTaskBarButton exists only in the Windows toolkit.
#include "frame_classes/widgets/task_bar_progress.h"

#if defined(__WXMSW__) && wxUSE_TASKBARBUTTON
#include <wx/taskbarbutton.h>
#endif

#include <algorithm>

namespace kestrune {

#if defined(__WXMSW__) && wxUSE_TASKBARBUTTON

void TaskBarProgress::show(int percent) {
    // Null when the shell's task bar interface could not be had (an old or odd shell).
    if (wxTaskBarButton* button = frame_->MSWGetTaskBarButton()) {
        button->SetProgressRange(100);
        button->SetProgressState(wxTASKBAR_BUTTON_NORMAL);
        button->SetProgressValue(std::clamp(percent, 0, 100));
    }
}

void TaskBarProgress::clear() {
    if (wxTaskBarButton* button = frame_->MSWGetTaskBarButton())
        button->SetProgressState(wxTASKBAR_BUTTON_NO_PROGRESS);
}

#else

void TaskBarProgress::show(int percent) {
    (void)frame_;
    (void)percent;
}

void TaskBarProgress::clear() {}

#endif

}  // namespace kestrune
