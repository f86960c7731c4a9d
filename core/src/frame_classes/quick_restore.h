// The preview of a work item in a picture control: restored and fitted on a background thread,
// shown on the GUI thread. Only the newest request for a control ever reaches it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/gdicmn.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "image/image.h"
#include "structs_classes/per_info.h"

namespace kestrune {

class MainFrame;
class PreviewQueue;

// One picture control with its status text, and the worker that prepares its pictures.
class PreviewTarget {
  public:
    PreviewTarget(wxStaticBitmap* bitmap, wxStaticText* text);
    ~PreviewTarget();  // stops the worker and waits for the picture being prepared

    // Prepares the preview on the worker and shows it when done, unless a newer request came.
    void start(std::shared_ptr<const PerInfo> item, wxSize size);
    // Prepares and shows the preview now, on the calling (GUI) thread; supersedes pending ones.
    void run(std::shared_ptr<const PerInfo> item, wxSize size);
    // A request is waiting or being prepared, or a result is on its way to the controls.
    bool busy() const;

    // The full-size painting of the item shown is kept (up to KeptPainting's limit), so that a
    // re-fit after a resize only fits it. It goes when another item is previewed, when run()
    // previews after the item's files were chosen anew, and here.
    void drop_painting();
    bool keeps_painting() const;
    // The sign over the picture area that a preview is being prepared.
    bool busy_sign_shown() const;

    // Gets the full-size painting (nullptr when it cannot be made) and the preview's text.
    using PaintingHandler =
        std::function<void(std::shared_ptr<const Image> painting, const std::string& text)>;
    // Prepares the item's preview as start does and hands its full-size painting to `done` on
    // the GUI thread. A newer request for another item drops `done` as it drops the preview;
    // requests for the item whose painting is on its way share that one.
    void request_painting(std::shared_ptr<const PerInfo> item, wxSize size, PaintingHandler done);

    // What the worker's results reach on the GUI thread; outlives the target if need be.
    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<PreviewQueue> queue_;
};

// A preview request: the main window's form takes the window's picture area and its size now.
class QuickRestore {
  public:
    QuickRestore(std::shared_ptr<const PerInfo> info, MainFrame* father);
    QuickRestore(std::shared_ptr<const PerInfo> info, wxSize size, PreviewTarget& target);

    void start();
    void run();

  private:
    std::shared_ptr<const PerInfo> info_;
    wxSize size_;
    PreviewTarget* target_;
};

}  // namespace kestrune
