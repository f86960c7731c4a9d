// The face compositing dialog "接头器": drop or add face images, choose one, place it on the
// restored painting, pan and zoom the view, switch the blend mode and export one or all
// combinations.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <wx/weakref.h>

#include "frame_classes/desktop.h"
#include "frame_classes/dialogs/design_face_match.h"
#include "frame_classes/quick_restore.h"
#include "structs_classes/face_canvas.h"
#include "structs_classes/face_groups.h"
#include "structs_classes/remembered_folders.h"

namespace kestrune {

class FaceDragOrder;

class FaceMatchFrame : public design::MyDialogAddFace {
  public:
    // Restores the item's painting for the face canvas; throws when that fails, and then no
    // dialog is left behind. Shown with ShowModal; the caller reads nothing back. Exports of all
    // faces run under `exports`, which outlives the dialog: closing it does not wait for them.
    FaceMatchFrame(wxWindow* parent, std::shared_ptr<PerInfo> target, Desktop& desktop,
                   FaceExports& exports);
    ~FaceMatchFrame() override;

    // Where "添加表情…" starts and what it remembers; without it the chooser starts where the
    // toolkit puts it.
    void set_remembered_folders(RememberedFolders* folders) { folders_ = folders; }

    // The outcome of the text check: whether the text holds only digits and '-', and the text
    // with everything else taken out.
    struct TextCheck {
        bool passed = false;
        std::string filtered;
    };
    static TextCheck value_check(const std::string& text);
    // An optional '-' and one or more digits ("007" is 7, "-0" is 0); none for anything else.
    static std::optional<int> parse_whole(const std::string& filtered);

    // A drop's face groups: the canvas takes them, the list shows their keys.
    void callback(FaceGroups groups);

    FaceCanvas& canvas() { return *canvas_; }
    int select_index() const { return select_index_; }
    int select_count() const { return select_count_; }
    int step() const { return step_; }
    PreviewTarget& view_work() { return *view_work_; }

  protected:
    void initial(wxInitDialogEvent& event) override;
    void on_erase(wxEraseEvent& event) override;
    void zoom_view(wxMouseEvent& event) override;
    void wheel_x(wxMouseEvent& event) override;
    void value_check_x(wxCommandEvent& event) override;
    void y_wheel(wxMouseEvent& event) override;
    void value_check_y(wxCommandEvent& event) override;
    void px_wheel(wxMouseEvent& event) override;
    void value_check_px(wxCommandEvent& event) override;
    void py_wheel(wxMouseEvent& event) override;
    void value_check_py(wxCommandEvent& event) override;
    void select_face(wxCommandEvent& event) override;
    void add_faces(wxCommandEvent& event) override;
    void change_method(wxCommandEvent& event) override;
    void set_step(wxCommandEvent& event) override;
    void export_(wxCommandEvent& event) override;

  private:
    void set_status(const std::string& text);
    void show_view(const std::uint8_t* rgba, int w, int h);
    // A face field's text moves the face on its axis; a value the canvas cannot take marks the
    // field until it holds one it can.
    void face_field_changed(wxTextCtrl* field, bool horizontal);
    // The view offset fields follow the offset after the canvas has clamped it again.
    void show_view_offset();
    void save_current();
    void export_all();
    template <class Body>
    void guarded(const char* where, Body&& body);

    std::shared_ptr<const PerInfo> target_;
    // Worker hand-overs reach the dialog through this, and only while it exists.
    std::shared_ptr<wxWeakRef<FaceMatchFrame>> self_;
    std::unique_ptr<FaceCanvas> canvas_;
    int select_index_ = -1;
    int select_count_ = 0;
    FaceDragOrder* drop_order_ = nullptr;  // owned by the face list
    std::unique_ptr<PreviewTarget> view_work_;
    int step_ = 1;
    int zoom_rotation_ = 0;  // parts of a wheel step not yet turned into a zoom step
    Desktop& desktop_;
    RememberedFolders* folders_ = nullptr;
    FaceExports& exports_;
};

}  // namespace kestrune
