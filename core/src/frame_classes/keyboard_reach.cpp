// The main window's keyboard reach and accessible names.
#include "frame_classes/keyboard_reach.h"

#include "frame_classes/main_frame.h"
#include "frame_classes/widgets/accessible_name.h"
#include "frame_classes/widgets/ui_text.h"

namespace kestrune {

// Attaches the tree's menu and the picture area's keys to a window whose controls exist already;
// picture_actions() dereferences the frame's pointer, so the frame must create its PictureActions
// before this object.
KeyboardReach::KeyboardReach(MainFrame& frame)
    : tree_menu_(frame, frame.m_treeCtrl_info),
      picture_keys_(frame.picture_actions(), frame.m_scrolledWindow2, frame.m_bitmap_show) {
    // The names are translated once, here, so the interface language must be in use before the
    // window is built.
    set_accessible_name(*frame.m_choice_filter, wx_tr("筛选"));
    set_accessible_name(*frame.m_searchCtrl1, wx_tr("搜索"));
    set_accessible_name(*frame.m_treeCtrl_info, wx_tr("立绘列表"));
    set_accessible_name(*frame.m_gauge_state, wx_tr("进度"));
    set_accessible_name(*frame.m_scrolledWindow2, wx_tr("预览图"));
}

}  // namespace kestrune
