// GlobalData: the program's named constants (enumerations, painting-type patterns, setting keys
// and the fixed chooser texts). Constants only; every instance is interchangeable.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "base/translation.h"
#include "formats/regex.h"

namespace kestrune {

class GlobalData {
  public:
    // File type of an import pass.
    static constexpr int fi_texture_type() { return 1; }
    static constexpr int fi_mesh_type() { return 2; }

    // Tree file nodes.
    static constexpr bool td_single() { return true; }
    static constexpr bool td_list_item() { return false; }
    static constexpr bool td_texture_type() { return true; }
    static constexpr bool td_mesh_type() { return false; }

    // Positions in an item's list of action nodes.
    static constexpr int at_independent() { return 0; }
    static constexpr int at_face_match() { return 1; }
    static constexpr int at_atlas_split() { return 2; }
    static constexpr int at_set_able() { return 3; }
    static constexpr int at_remove_item() { return 4; }
    static constexpr int at_split_only() { return 5; }

    // Positions in the main window's filter choice.
    static constexpr int tf_all() { return 0; }
    static constexpr int tf_default_skin_only() { return 1; }
    static constexpr int tf_skin_only() { return 2; }
    static constexpr int tf_build_up_only() { return 3; }
    static constexpr int tf_wedding_only() { return 4; }
    static constexpr int tf_young_only() { return 5; }
    static constexpr int tf_u_skin() { return 6; }

    // Positions in the export chooser.
    static constexpr int et_all() { return 0; }
    static constexpr int et_copy_only() { return 1; }
    static constexpr int et_select() { return 2; }
    static constexpr int et_list_item() { return 3; }

    // Values of the "input_filter" setting.
    static constexpr int fif_all() { return 0; }
    static constexpr int fif_default_skin_only() { return 1; }
    static constexpr int fif_skin_only() { return 2; }
    static constexpr int fif_build_up_only() { return 3; }
    static constexpr int fif_wedding_only() { return 4; }
    static constexpr int fif_young_only() { return 5; }
    static constexpr int fif_u_skin() { return 6; }
    static constexpr int fif_other_skin() { return 7; }

    // Values of the "output_group" setting.
    static constexpr int feg_do_no_group() { return 0; }
    static constexpr int feg_by_name() { return 1; }
    static constexpr int feg_by_type() { return 2; }
    static constexpr int feg_by_is_able() { return 3; }

    // Keys of the settings map.
    static constexpr std::string_view sk_clear_when_input() { return "input_clear"; }
    static constexpr std::string_view sk_input_filter_tex() { return "input_filter_tex"; }
    static constexpr std::string_view sk_input_filter_mesh() { return "input_filter_mesh"; }
    static constexpr std::string_view sk_input_filter() { return "input_filter"; }
    static constexpr std::string_view sk_output_group() { return "output_group"; }
    static constexpr std::string_view sk_use_cn_name() { return "use_cn"; }
    static constexpr std::string_view sk_skip_exist() { return "skip_exist"; }
    static constexpr std::string_view sk_open_output_dir() { return "open_dir"; }
    static constexpr std::string_view sk_finish_exit() { return "finish_exit"; }
    static constexpr std::string_view sk_make_new_dir() { return "make_new_dir"; }
    static constexpr std::string_view sk_export_all_while_copy() { return "export_copy"; }
    static constexpr std::string_view sk_local_data() { return "local_data"; }

    // Painting-type patterns, applied to index names with match() (anchored at the start).
    // Compiled once per process on first use; pattern() is the exact source text, from which
    // the import patterns are derived.
    static const rx::Regex& fp_all();
    static const rx::Regex& fp_default_skin();
    static const rx::Regex& fp_skin();
    static const rx::Regex& fp_build_up();
    static const rx::Regex& fp_wedding();
    static const rx::Regex& fp_young();
    static const rx::Regex& fp_u_skin();
    static const rx::Regex& fp_other_skin();

    // The eight patterns in filter order: position i lines up with entry i of both filter
    // choices below.
    using PatternGroup = std::array<std::reference_wrapper<const rx::Regex>, 8>;
    static const PatternGroup& fp_pattern_group();

    // What replaces the "$" of a painting-type pattern to make an import pattern.
    static constexpr std::string_view tex_import_suffix() { return "\\.[Pp][Nn][Gg]$"; }
    static constexpr std::string_view mesh_import_suffix() { return "-mesh\\.[Oo][Bb][Jj]$"; }

    // Import patterns derived from fp_pattern_group()[position]: every "$" becomes the suffix.
    // IndexError for a position outside 0..7.
    static std::string import_pattern(int position, std::string_view suffix);
    static std::string tex_import_pattern(int position);
    static std::string mesh_import_pattern(int position);

    // Entries of the main window's filter choice and of the settings import filter list, in
    // Chinese: shown through tr().
    static constexpr std::array<std::string_view, 8> filter_choices() {
        return {tr_noop("全部"),        tr_noop("仅原始立绘"), tr_noop("仅皮肤立绘"),
                tr_noop("仅改造立绘"),  tr_noop("仅婚纱立绘"), tr_noop("仅幼女化立绘"),
                tr_noop("仅μ兵装立绘"), tr_noop("其他立绘")};
    }
    static constexpr std::array<std::string_view, 8> import_filter_choices() {
        return {tr_noop("全部立绘"),      tr_noop("全部初始皮肤"), tr_noop("全部皮肤"),
                tr_noop("全部改造立绘"),  tr_noop("全部誓约立绘"), tr_noop("全部幼女化立绘"),
                tr_noop("全部μ兵装立绘"), tr_noop("其他立绘")};
    }

    // Entries of the export chooser, in et_* order, in Chinese: shown through tr().
    static constexpr std::array<std::string_view, 4> export_choices() {
        return {tr_noop("导出全部可还原"), tr_noop("拷贝全部不可还原"), tr_noop("导出选择项"),
                tr_noop("导出当前列表项")};
    }
};

}  // namespace kestrune
