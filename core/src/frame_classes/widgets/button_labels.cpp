// Button label widths.
#include "frame_classes/widgets/button_labels.h"

namespace kestrune {

int label_width(wxButton& button) {
    const long style = button.GetWindowStyleFlag();
    // The style is changed only for measuring. The cached best size is dropped after each change,
    // or the old width would be returned here and the exact-fit one kept later.
    button.SetWindowStyleFlag(style | wxBU_EXACTFIT);
    button.InvalidateBestSize();
    const int width = button.GetBestSize().GetWidth();
    button.SetWindowStyleFlag(style);
    button.InvalidateBestSize();
    return width;
}

int labels_width(wxSizer& row) {
    int width = 0;
    for (wxSizerItem* item : row.GetChildren()) {
        if (!item->IsShown()) continue;
        auto* button = dynamic_cast<wxButton*>(item->GetWindow());
        // The difference of the two minimum widths is the item's border alone: a label of 60 with
        // 5 on either side adds 70.
        width += button ? label_width(*button) + item->GetMinSizeWithBorder().GetWidth() -
                              item->GetMinSize().GetWidth()
                        : item->GetMinSizeWithBorder().GetWidth();
    }
    return width;
}

}  // namespace kestrune
