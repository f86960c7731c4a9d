// The face compositing dialog's logic: the face canvas driven by the fields, the wheel, the face
// list and the export chooser.
#include "frame_classes/dialogs/face_match_frame.h"
#include "frame_classes/widgets/choice_dialog.h"

#include <charconv>
#include <cstdlib>
#include <iterator>
#include <vector>

#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>

#include "base/guard.h"
#include "base/translation.h"
#include "frame_classes/gui_bridge.h"
#include "frame_classes/picture/viewer_view.h"
#include "frame_classes/widgets/bitmap_util.h"
#include "frame_classes/widgets/ui_text.h"
#include "platform/files.h"
#include "structs_classes/drop_order_face.h"

namespace kestrune {

namespace {

// One wheel notch, whatever its size: away from the user is -1, towards the user +1.
int wheel_direction(const wxMouseEvent& event) {
    // A rotation of 120 gives -1 and one of -40 gives 1. Zero stays 0, which the field handlers
    // take as nothing to do.
    const int rotation = event.GetWheelRotation();
    return rotation > 0 ? -1 : rotation < 0 ? 1 : 0;
}

// A number written in full that does not fit: a canvas could never reach it.
bool too_large(const std::string& filtered) {
    const std::size_t first = filtered.starts_with('-') ? 1 : 0;
    // An empty text or a lone '-' is still being typed and is not too large.
    if (filtered.size() <= first) return false;
    for (std::size_t i = first; i < filtered.size(); ++i)
        if (filtered[i] < '0' || filtered[i] > '9') return false;
    // Reached only with digits after the optional sign. The caller asks after parsing has failed,
    // so a text such as 99999999999 ends up here, while 12-3 was turned away in the loop.
    return true;
}

void mark_invalid(wxTextCtrl* field, bool invalid) {
    // The null colour restores the default background. SetBackgroundColour returns false when
    // nothing changed, which saves a repaint on each key press.
    if (field->SetBackgroundColour(invalid ? wxColour(255, 205, 205) : wxNullColour))
        field->Refresh();
}

// The zoom step after `scale` in the wheel's direction: the viewer's steps; below the smallest
// one the canvas clamps to its fit.
double next_zoom(double scale, bool in) {
    // The tolerance is relative, so a scale that misses a step by rounding counts as that step. At
    // 0.9999999999 a step of 1.0 is not offered as the next one, which would look like a wheel
    // turn without effect.
    constexpr double tolerance = 1e-9;
    if (in) {
        // The first larger step is the nearest only because the steps are in ascending order; the
        // search downwards runs backwards for the same reason.
        for (const double step : ViewerView::zoom_steps)
            if (step > scale * (1 + tolerance)) return step;
        // Already at or above the largest step, so the scale stays.
        return scale;
    }
    for (auto it = std::rbegin(ViewerView::zoom_steps); it != std::rend(ViewerView::zoom_steps);
         ++it)
        if (*it < scale * (1 - tolerance)) return *it;
    return 0.0;
}

// The view size: the picture control as the layout made it, never less than a pixel.
wxSize measured_view(wxWindow* view) {
    const wxSize size = view->GetSize();
    return {std::max(size.GetWidth(), 1), std::max(size.GetHeight(), 1)};
}

}  // namespace

FaceMatchFrame::FaceMatchFrame(wxWindow* parent, std::shared_ptr<PerInfo> target, Desktop& desktop,
                               FaceExports& exports)
    : design::MyDialogAddFace(parent),
      target_(std::move(target)),
      self_(std::make_shared<wxWeakRef<FaceMatchFrame>>(this)),
      desktop_(desktop),
      exports_(exports) {
    const wxSize view = measured_view(m_bitmap_main_view);
    // The base constructor has created the label and the picture control by now, so the canvas may
    // use both callbacks at once. They capture this, which is why the canvas must not outlive the
    // dialog's controls.
    canvas_ = std::make_unique<FaceCanvas>(
        target_, view.GetWidth(), view.GetHeight(),
        [this](const std::string& text) { set_status(text); },
        [this](const std::uint8_t* rgba, int w, int h) { show_view(rgba, w, h); });
    drop_order_ = new FaceDragOrder(this, [this](FaceGroups groups) {
        guarded("callback", [&] { callback(std::move(groups)); });
    });
    // SetDropTarget hands the object to the list box, which deletes it. The member stays a plain
    // pointer that add_faces uses while the dialog lives.
    m_listBox_import_face->SetDropTarget(drop_order_);
    view_work_ = std::make_unique<PreviewTarget>(m_bitmap_face, m_staticText_info);
    m_bitmap_main_view->SetDoubleBuffered(true);
}

FaceMatchFrame::~FaceMatchFrame() {
    // The preview first: its worker may still hand a picture to the face page.
    view_work_.reset();
    // Ends while the status label and the picture control still exist, because the canvas holds
    // callbacks that write to both. The base class destroys the controls afterwards.
    canvas_.reset();
}

// Handlers pass their work through here so that a failure ends as a message on the status line.
// The first argument names the place for run_guarded.
template <class Body>
void FaceMatchFrame::guarded(const char* where, Body&& body) {
    run_guarded(where, std::forward<Body>(body), [this](const std::string& message) {
        set_status(fill(tr("出错了：{message}"), {{"message", message}}));
    });
}

void FaceMatchFrame::set_status(const std::string& text) {
    m_staticText_info->SetLabel(wx_text(text));
}

void FaceMatchFrame::show_view(const std::uint8_t* rgba, int w, int h) {
    show_fitted(*m_bitmap_main_view, to_bitmap(rgba, w, h));
    // Passing false repaints without erasing the background first, in line with on_erase, which
    // swallows the erase event.
    m_bitmap_main_view->Refresh(false);
}

// ---- text and wheel ------------------------------------------------------------------------

FaceMatchFrame::TextCheck FaceMatchFrame::value_check(const std::string& text) {
    // Keeps digits and minus signs and drops the rest: 1a2 gives 12 with passed false. Passed
    // means only that nothing was dropped, so --5 passes here and is refused later by parse_whole.
    // An empty text never passes.
    TextCheck check;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == '-') check.filtered += c;
    check.passed = !check.filtered.empty() && check.filtered == text;
    return check;
}

std::optional<int> FaceMatchFrame::parse_whole(const std::string& filtered) {
    // from_chars takes exactly an optional '-' and digits; anything left over, or a number out
    // of range, does not parse.
    int value = 0;
    const char* end = filtered.data() + filtered.size();
    const auto [ptr, ec] = std::from_chars(filtered.data(), end, value);
    // A text of 5- stops before the sign, a lone '-' has no digits and 3000000000 does not fit an
    // int; all three give no value.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Shared by the two face position fields. The text is filtered, parsed and offered to the canvas,
// which has the last word on whether it is taken.
void FaceMatchFrame::face_field_changed(wxTextCtrl* field, bool horizontal) {
    const TextCheck check = value_check(field->GetValue().utf8_string());
    const auto number = parse_whole(check.filtered);
    if (!number) {
        // Without a number the canvas keeps its position. Half-typed input such as '-' stays
        // unmarked, and only a complete number that is out of range turns the field red.
        mark_invalid(field, too_large(check.filtered));
        return;
    }
    const bool taken = horizontal ? canvas_->set_pos_x(*number) : canvas_->set_pos_y(*number);
    mark_invalid(field, !taken);
    // The field is rewritten only if characters were dropped, so 1a2 becomes the canvas's own
    // position while normal typing is left alone. ChangeValue sends no text event and so cannot
    // call this handler again.
    if (taken && !check.passed)
        field->ChangeValue(std::to_string(horizontal ? canvas_->pos_x() : canvas_->pos_y()));
    show_view_offset();
}

void FaceMatchFrame::value_check_x(wxCommandEvent&) {
    guarded("value_check_x", [&] { face_field_changed(m_textCtrl_x_value, true); });
}

void FaceMatchFrame::value_check_y(wxCommandEvent&) {
    guarded("value_check_y", [&] { face_field_changed(m_textCtrl_y_value, false); });
}

void FaceMatchFrame::show_view_offset() {
    // Compared first so that a field which already agrees is not rewritten under the user's caret.
    if (m_textCtrl_pic_x->GetValue().utf8_string() != canvas_->target_x())
        m_textCtrl_pic_x->ChangeValue(canvas_->target_x());
    if (m_textCtrl_pic_y->GetValue().utf8_string() != canvas_->target_y())
        m_textCtrl_pic_y->ChangeValue(canvas_->target_y());
}

void FaceMatchFrame::value_check_px(wxCommandEvent&) {
    guarded("value_check_px", [&] {
        const TextCheck check = value_check(m_textCtrl_pic_x->GetValue().utf8_string());
        const auto number = parse_whole(check.filtered);
        // Incomplete or oversized input changes neither the canvas nor the field, so typing can go
        // on.
        if (!number) return;
        canvas_->set_target_x(*number);
        // Also rewrites when the canvas reports another text than the one typed, so the field
        // always ends with the canvas's own value.
        if (!check.passed || check.filtered != canvas_->target_x())
            m_textCtrl_pic_x->ChangeValue(canvas_->target_x());
    });
}

void FaceMatchFrame::value_check_py(wxCommandEvent&) {
    guarded("value_check_py", [&] {
        const TextCheck check = value_check(m_textCtrl_pic_y->GetValue().utf8_string());
        const auto number = parse_whole(check.filtered);
        if (!number) return;
        canvas_->set_target_y(*number);
        if (!check.passed || check.filtered != canvas_->target_y())
            m_textCtrl_pic_y->ChangeValue(canvas_->target_y());
    });
}

void FaceMatchFrame::wheel_x(wxMouseEvent& event) {
    guarded("wheel_x", [&] {
        const int g = wheel_direction(event);
        if (g == 0) return;
        // From position 40 with a step of 10, a notch towards the user asks for 50 and one away
        // for 30.
        canvas_->set_pos_x(canvas_->pos_x() + g * step_);
        // Read back from the canvas instead of reusing the sum, so the field shows the position
        // really in force.
        m_textCtrl_x_value->ChangeValue(std::to_string(canvas_->pos_x()));
        // The field now holds the canvas's own position, so a mark left by earlier typing no
        // longer applies.
        mark_invalid(m_textCtrl_x_value, false);
        show_view_offset();
    });
}

void FaceMatchFrame::y_wheel(wxMouseEvent& event) {
    guarded("y_wheel", [&] {
        const int g = wheel_direction(event);
        if (g == 0) return;
        canvas_->set_pos_y(canvas_->pos_y() + g * step_);
        m_textCtrl_y_value->ChangeValue(std::to_string(canvas_->pos_y()));
        mark_invalid(m_textCtrl_y_value, false);
        show_view_offset();
    });
}

void FaceMatchFrame::px_wheel(wxMouseEvent& event) {
    guarded("px_wheel", [&] {
        const int g = wheel_direction(event);
        if (g == 0) return;
        // The sum starts from the numeric offset of the canvas, not from the field, which may hold
        // unfinished text.
        canvas_->set_target_x(canvas_->view_x() + g * step_);
        m_textCtrl_pic_x->ChangeValue(canvas_->target_x());
    });
}

void FaceMatchFrame::py_wheel(wxMouseEvent& event) {
    guarded("py_wheel", [&] {
        const int g = wheel_direction(event);
        if (g == 0) return;
        canvas_->set_target_y(canvas_->view_y() + g * step_);
        m_textCtrl_pic_y->ChangeValue(canvas_->target_y());
    });
}

void FaceMatchFrame::set_step(wxCommandEvent&) {
    guarded("set_step", [&] {
        const int chosen = m_choice_step->GetSelection();
        if (chosen == wxNOT_FOUND) return;
        // The step is taken from the text of the entry, not from its index. An entry that is not a
        // plain whole number leaves the old step in force.
        if (auto value = parse_whole(m_choice_step->GetString(chosen).utf8_string()))
            step_ = *value;
    });
}

// ---- faces ---------------------------------------------------------------------------------

void FaceMatchFrame::callback(FaceGroups groups) {
    // Receives the groups from a drop and from the add button alike. They are moved into the
    // canvas, so the list below has to be filled from the canvas and not from the parameter.
    canvas_->set_input_values(std::move(groups));
    m_listBox_import_face->Clear();
    // select_face uses the row number as an index into input_values, so the rows must keep the
    // order of the groups.
    for (const auto& key : canvas_->view_list()) m_listBox_import_face->Append(wx_text(key));
    // Undoes the Disable in initial as soon as there is a face to place.
    if (!canvas_->view_list().empty()) m_panel7->Enable();
}

void FaceMatchFrame::select_face(wxCommandEvent& event) {
    guarded("select_face", [&] {
        const int i = event.GetSelection();
        const FaceGroups& groups = canvas_->input_values();
        // An event without a selected row carries -1, and a row beyond the groups has nothing to
        // show.
        if (i < 0 || i >= static_cast<int>(groups.size())) return;
        const auto& [key, files] = groups[static_cast<std::size_t>(i)];
        const int size = static_cast<int>(files.size());
        // Choosing the same row again steps through its files: with three files the count goes 0,
        // 1, 2 and back to 0. Another row starts at its first file.
        if (i == select_index_) {
            select_count_ = select_count_ < size - 1 ? select_count_ + 1 : 0;
        } else {
            select_index_ = i;
            select_count_ = 0;
        }
        const std::string path = files[static_cast<std::size_t>(select_count_)];

        const std::string name = key + "-" + std::to_string(select_count_);
        // A temporary entry made only for the preview, named after the group and the file's place
        // in it, such as key-1 for the second file.
        auto item = std::make_shared<PerInfo>(name, name, false);
        item->set_tex_path(path);
        view_work_->start(item, measured_view(m_panel_face));
        // Page 2 is the face preview, the third page of the notebook.
        m_notebook_info->SetSelection(2);
        canvas_->set_target_face(path);
        show_view_offset();
    });
}

void FaceMatchFrame::add_faces(wxCommandEvent&) {
    guarded("add_faces", [&] {
        ChooserRequest request;
        request.parent = this;
        request.message = wx_tr("添加表情");
        // The folder memory is optional. Without it the chooser gets no starting folder here and
        // the chosen one is not remembered below.
        if (folders_)
            request.default_dir =
                wxString::FromUTF8(files::to_utf8(folders_->last_import_folder()));
        // Both spellings are listed for systems whose file names are case-sensitive.
        request.wildcard = wxS("PNG (*.png)|*.png;*.PNG");
        request.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE;
        const auto picked = desktop_.choose_open_files(request);
        if (!picked || picked->empty()) return;
        if (folders_)
            folders_->remember_import_folder(
                files::from_utf8(picked->front().utf8_string()).parent_path());
        wxArrayString names;
        for (const wxString& path : *picked) names.Add(path);
        // The same way in as a drop, so that the two can never differ.
        drop_order_->OnDropFiles(0, 0, names);
    });
}

void FaceMatchFrame::change_method(wxCommandEvent&) {
    guarded("change_method", [&] { canvas_->set_is_alpha_paste(m_checkBox_alpha->IsChecked()); });
}

// ---- dialog --------------------------------------------------------------------------------

void FaceMatchFrame::initial(wxInitDialogEvent& event) {
    // Skipped first, so that the toolkit's own initialisation of the dialog still takes place.
    event.Skip();
    guarded("initial", [&] {
        canvas_->initial();
        canvas_->fit_view();
        show_view_offset();
        // There is no face to place yet; callback enables the panel again.
        m_panel7->Disable();
    });
}

void FaceMatchFrame::zoom_view(wxMouseEvent& event) {
    guarded("zoom_view", [&] {
        // Sideways scrolling does not zoom, and a delta of zero would break the division below.
        if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() <= 0) return;
        // Fine-grained wheels send parts of a step; they add up to whole steps.
        zoom_rotation_ += event.GetWheelRotation();
        // With a delta of 120, three turns of 50 add up to 150: one step is taken and 30 is kept
        // for the next event. Division rounds towards zero, so the same holds with negative sums.
        const int steps = zoom_rotation_ / event.GetWheelDelta();
        zoom_rotation_ -= steps * event.GetWheelDelta();
        if (steps == 0) return;
        // The event may come from another window than the picture, so its position is carried over
        // through screen coordinates before it serves as the zoom point.
        auto* from = dynamic_cast<wxWindow*>(event.GetEventObject());
        const wxPoint at =
            from ? m_bitmap_main_view->ScreenToClient(from->ClientToScreen(event.GetPosition()))
                 : event.GetPosition();
        double scale = canvas_->view_scale();
        // Here a turn away from the user is positive and zooms in. All steps are worked out first,
        // so the canvas zooms once even if an event brings several.
        for (int i = 0; i < std::abs(steps); ++i) scale = next_zoom(scale, steps > 0);
        canvas_->zoom_view(scale, at.x, at.y);
        show_view_offset();
    });
}

void FaceMatchFrame::on_erase(wxEraseEvent&) {
    // Consumed: the view is redrawn at every step, and an erase first would make it flicker.
}

// ---- exports -------------------------------------------------------------------------------

void FaceMatchFrame::export_(wxCommandEvent&) {
    guarded("export", [&] {
        wxArrayString choices;
        choices.Add(wx_tr("仅导出当前表情组合"));
        choices.Add(wx_tr("导出全部相同尺寸表情组合"));
        ChoiceDialog dialog(this, wx_tr("选择导出类型"), wx_tr("选择导出类型"), choices);
        dialog.SetSelection(0);
        if (dialog.ShowModal() != wxID_OK) return;
        const int choice = dialog.GetSelection();
        // Done after the type is confirmed, so cancelling leaves the canvas untouched, and before
        // the saving, so either kind of export sees the effect.
        if (m_checkBox_minosity_size->IsChecked()) canvas_->min_size();
        if (choice == 0) save_current();
        if (choice == 1) export_all();
    });
}

void FaceMatchFrame::save_current() {
    // The number is the row in the face list, not the file chosen within that group.
    const std::string base = target_->cn_name() + "-" + std::to_string(select_index_);
    ChooserRequest request;
    request.parent = this;
    request.message = wx_tr("导出{name}表情组合", {{"name", base}});
    request.default_dir = wxS("./");
    // Only the suggested name is cleaned for use as a file name. The path the user picks is used
    // as it comes back.
    request.default_name = wx_text(files::safe_component(base + ".png"));
    request.wildcard = wxS("*.png");
    request.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    const std::optional<wxString> picked = desktop_.choose_save_file(request);
    if (!picked) return;
    const std::string path = picked->utf8_string();
    // A failed write gets a message box with the path and the reason, instead of the status line
    // that guarded would use.
    try {
        canvas_->save_current(files::from_utf8(path));
    } catch (const std::exception& e) {
        error_box(this,
                  fill(tr("无法写入 {file}\n\n{reason}"), {{"file", path}, {"reason", e.what()}}));
    }
}

void FaceMatchFrame::export_all() {
    // While an earlier export runs the canvas refuses, and there is no folder to ask for.
    if (!exports_.running()) {
        ChooserRequest request;
        request.parent = this;
        request.message = wx_tr("导出文件夹");
        request.default_dir = wxS("./");
        request.style = wxDD_NEW_DIR_BUTTON | wxDD_CHANGE_DIR | wxDD_DEFAULT_STYLE;
        const std::optional<wxString> folder = desktop_.choose_folder(request);
        if (!folder) return;
        // The folder has to be set before export_all is called below.
        canvas_->set_save_path(folder->utf8_string());
    }
    // Called on the worker: posts the text, which is dropped when the dialog is gone by then.
    canvas_->export_all(exports_, [self = self_](const std::string& text) {
        if (!wxTheApp) return;
        // CallAfter moves the update to the main thread, where windows may be touched. The worker
        // only copies the shared pointer; the weak reference inside it is read on the main thread
        // and gives null once the dialog is destroyed.
        wxTheApp->CallAfter([self, text] {
            if (FaceMatchFrame* dialog = self->get()) dialog->set_status(text);
        });
    });
}

}  // namespace kestrune
