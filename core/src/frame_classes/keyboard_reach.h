// The main window for the keyboard and assistive tools: the tree rows' menu and keys, the
// picture area's focus and keys, and names for the controls that show no text of their own.
#pragma once

#include <memory>

#include "frame_classes/picture/picture_keys.h"
#include "frame_classes/tree_context_menu.h"

namespace kestrune {

class MainFrame;

class KeyboardReach {
  public:
    explicit KeyboardReach(MainFrame& frame);

  private:
    TreeContextMenu tree_menu_;
    PictureKeys picture_keys_;
};

}  // namespace kestrune
