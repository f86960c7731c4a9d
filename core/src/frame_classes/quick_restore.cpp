// Preview hand-over to the GUI: results from the worker become a bitmap and a status text, but
// only for the newest request and only while the controls still exist.
#include "frame_classes/quick_restore.h"

#include <atomic>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/weakref.h>

#include "base/guard.h"
#include "base/text.h"
#include "frame_classes/main_frame.h"
#include "frame_classes/preview_busy_sign.h"
#include "frame_classes/widgets/bitmap_util.h"
#include "thread_classes/quick_view.h"

namespace kestrune {

// What the worker's hand-overs reach on the GUI thread. Everything but `in_flight` is touched on
// the GUI thread only; `queue` is cleared when the target goes, so late hand-overs find it gone.
struct PreviewTarget::Shared {
    wxWeakRef<wxStaticBitmap> bitmap;
    wxWeakRef<wxStaticText> text;
    const PreviewQueue* queue = nullptr;
    std::atomic<int> in_flight{0};
    // Who waits for the full-size painting of the request with this ticket.
    struct PaintingWait {
        std::shared_ptr<const PerInfo> item;
        std::uint64_t ticket = 0;
        std::vector<PaintingHandler> handlers;
    };
    std::optional<PaintingWait> painting_wait;
    // Shown while the newest request is being prepared.
    std::optional<PreviewBusySign> busy_sign;
    // The last full-size painting shown, for re-fits; the worker fills it.
    std::shared_ptr<KeptPainting> kept;
    // Set when the target goes: a restore under way gives up, so that closing the window never
    // waits for a large one to end.
    std::shared_ptr<std::atomic<bool>> closing = std::make_shared<std::atomic<bool>>(false);
};

namespace {

void show(wxStaticBitmap& bitmap, wxStaticText& text, const PreviewResult& result) {
    // A preview that failed clears the picture: the one before shows another file.
    show_fitted(bitmap, result.picture ? to_bitmap(*result.picture) : no_picture());
    // The picture's size changed: centre it again and let a scrolled parent fit its bars.
    if (wxWindow* parent = bitmap.GetParent()) {
        parent->Layout();
        parent->FitInside();
        parent->Refresh();
    }
    text.SetLabel(wxString::FromUTF8(one_line(result.text)));
}

void apply(PreviewTarget::Shared& shared, std::uint64_t ticket, const PreviewResult& result) {
    if (shared.queue && !shared.queue->is_current(ticket)) return;
    if (shared.busy_sign) shared.busy_sign->hide();  // the newest request's result is here
    if (!shared.queue || !shared.bitmap || !shared.text) {
        std::cout << "Kestrune: preview not shown, its picture area is gone: " << result.text
                  << std::endl;
        return;
    }
    show(*shared.bitmap, *shared.text, result);
    if (shared.painting_wait && shared.painting_wait->ticket == ticket) {
        const auto handlers = std::move(shared.painting_wait->handlers);
        shared.painting_wait.reset();
        for (const auto& handler : handlers) handler(result.painting, result.text);
    }
}

}  // namespace

PreviewTarget::PreviewTarget(wxStaticBitmap* bitmap, wxStaticText* text)
    : shared_(std::make_shared<Shared>()) {
    shared_->bitmap = bitmap;
    shared_->text = text;
    shared_->busy_sign.emplace(bitmap);
    shared_->kept =
        std::make_shared<KeptPainting>([closing = shared_->closing](const PerInfo& item) {
            return preview_painting(item, [closing] { return closing->load(); });
        });
    // Runs on the worker: it only posts; the result is applied on the GUI thread.
    auto deliver = [shared = shared_](std::uint64_t ticket, PreviewResult result) {
        if (!wxTheApp) return;
        auto held = std::make_shared<const PreviewResult>(std::move(result));
        ++shared->in_flight;
        wxTheApp->CallAfter([shared, ticket, held] {
            run_guarded("showing a preview", [&] { apply(*shared, ticket, *held); });
            --shared->in_flight;
        });
    };
    auto compute = [kept = shared_->kept](const PreviewRequest& r) {
        return make_preview(r.item, r.width, r.height, r.keep_painting, *kept);
    };
    queue_ = std::make_unique<PreviewQueue>(std::move(deliver), std::move(compute));
    shared_->queue = queue_.get();
}

PreviewTarget::~PreviewTarget() {
    *shared_->closing = true;
    queue_.reset();
    shared_->queue = nullptr;
}

void PreviewTarget::start(std::shared_ptr<const PerInfo> item, wxSize size) {
    if (!item) return;
    shared_->kept->drop_unless(item);  // another item: its painting is not wanted any more
    shared_->busy_sign->show();
    queue_->submit({std::move(item), size.GetWidth(), size.GetHeight()});
}

void PreviewTarget::run(std::shared_ptr<const PerInfo> item, wxSize size) {
    if (!item) return;
    const std::uint64_t ticket = queue_->supersede();
    // Run after the user chose the item's files anew: the painting is made from them again.
    shared_->kept->drop();
    apply(*shared_, ticket,
          make_preview(item, size.GetWidth(), size.GetHeight(), false, *shared_->kept));
}

void PreviewTarget::drop_painting() {
    shared_->kept->drop();
}

bool PreviewTarget::keeps_painting() const {
    return shared_->kept->holds();
}

bool PreviewTarget::busy_sign_shown() const {
    return shared_->busy_sign->shown();
}

bool PreviewTarget::busy() const {
    // The queue first: a result it has finished is counted in flight before it reads idle.
    const bool working = !queue_->idle();
    return working || shared_->in_flight.load() > 0;
}

void PreviewTarget::request_painting(std::shared_ptr<const PerInfo> item, wxSize size,
                                     PaintingHandler done) {
    if (!item || !done) return;
    auto& wait = shared_->painting_wait;
    if (wait && wait->item == item && queue_->is_current(wait->ticket)) {
        wait->handlers.push_back(std::move(done));
        return;
    }
    shared_->kept->drop_unless(item);
    shared_->busy_sign->show();
    const std::uint64_t ticket =
        queue_->submit({item, size.GetWidth(), size.GetHeight(), /*keep_painting=*/true});
    wait = Shared::PaintingWait{std::move(item), ticket, {std::move(done)}};
}

QuickRestore::QuickRestore(std::shared_ptr<const PerInfo> info, MainFrame* father)
    : info_(std::move(info)), size_(father->preview_size()), target_(&father->preview_target()) {}

QuickRestore::QuickRestore(std::shared_ptr<const PerInfo> info, wxSize size, PreviewTarget& target)
    : info_(std::move(info)), size_(size), target_(&target) {}

void QuickRestore::start() {
    target_->start(info_, size_);
}

void QuickRestore::run() {
    target_->run(info_, size_);
}

}  // namespace kestrune
