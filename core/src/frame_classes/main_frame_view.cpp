// The main window's filter choice and search box: the tree shows the work list narrowed by
// both, whichever was changed last.
#include "frame_classes/main_frame.h"
#include "static_classes/search_order.h"

namespace kestrune {

void MainFrame::filter_work(wxCommandEvent& event) {
    guarded("filter_work", [&] {
        filter_position_ = event.GetSelection();
        refresh_view();
    });
}

void MainFrame::search(wxCommandEvent& event) {
    guarded("search", [&] {
        search_text_ = event.GetString().utf8_string();
        refresh_view();
    });
}

// Starts from the full painting_work_ each time, so loosening a filter or shortening the search
// brings items back. With neither set, the full list itself is shown.
void MainFrame::refresh_view() {
    // A position at or below tf_all, or past the end of the pattern group, counts as no filter;
    // this bounds the index used below.
    filter_type_ = filter_position_ > GlobalData::tf_all() &&
                   filter_position_ < static_cast<int>(GlobalData::fp_pattern_group().size());
    search_type_ = !search_text_.empty();
    if (!filter_type_ && !search_type_) {
        show_list(painting_work_);
        return;
    }
    PerWorkList view(painting_work_.items());
    if (filter_type_)
        view = view.build_from_pattern(
            GlobalData::fp_pattern_group()[static_cast<std::size_t>(filter_position_)]);
    if (search_type_) {
        // Positions refer to the list as already filtered: 2 means its third item, not the third
        // of painting_work_. Searching must therefore follow filtering.
        const auto positions = SearchOrder::find(search_text_, view.build_search());
        view = view.build_from_indexes({positions.begin(), positions.end()});
    }
    // Moved into the member before drawing, because show_list works on a reference and the local
    // ends with this call.
    view_work_ = std::move(view);
    show_list(view_work_);
}

void MainFrame::show_list(PerWorkList& list) {
    with_selection_guard([&] {
        m_treeCtrl_info->DeleteChildren(root_);
        list.show_in_tree(tree_view_, to_node(root_));
    });
}

}  // namespace kestrune
