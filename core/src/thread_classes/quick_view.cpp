// The preview worker's logic.
#include "thread_classes/quick_view.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <new>
#include <system_error>
#include <utility>

#include "base/guard.h"
#include "base/translation.h"
#include "image/png_codec.h"
#include "platform/disk.h"
#include "platform/files.h"
#include "static_classes/image_deal.h"
#include "static_classes/restore_footprint.h"

namespace kestrune {

namespace {

// Turns a work item into a fitted picture with a status text, and runs such work on one background
// thread. Both make_preview forms go through fitted_preview and differ in where the full-size
// painting comes from: made afresh, or asked of a KeptPainting. PreviewQueue holds at most one
// waiting request; submit replaces it and wakes loop, which computes without the lock and delivers
// if the ticket is still the newest. The mutex guards the waiting request and the flags, while the
// newest ticket is atomic so that is_current needs no lock.
bool names_existing_file(const std::string& path) {
    return files::is_file(files::from_utf8(path));
}

std::string size_text(int width, int height) {
    return "(" + std::to_string(width) + ", " + std::to_string(height) + ")";
}

PreviewResult cannot_preview(const std::string& cn_name, const std::string& reason) {
    std::cerr << "Kestrune: preview of " << cn_name << ": " << reason << std::endl;
    return {std::nullopt,
            fill(tr("{name}:无法预览（{reason}）"), {{"name", cn_name}, {"reason", reason}}),
            {}};
}

}  // namespace

Image preview_painting(const PerInfo& item, const StopCheck& stop) {
    const fs::path tex = files::from_utf8(item.tex_path());
    // Readiness as of the last path change: a forced-ready item shows its texture.
    if (item.get_is_able_work())
        return ImageWork::velmora_paint_restore(files::from_utf8(item.mesh_path()), tex, false,
                                                stop);
    return read_png(tex);
}

namespace {

using MakePainting = std::function<std::shared_ptr<const Image>()>;

PreviewResult fitted_preview(const PerInfo& item, int width, int height, bool keep_painting,
                             const MakePainting& make) {
    const std::string cn_name = item.cn_name();
    // A missing texture is answered before anything is made, with a text that has no reason and no
    // line on standard error. A ready item's mesh is not looked at here; trouble with it surfaces
    // as an exception from make().
    if (!names_existing_file(item.tex_path()))
        return {std::nullopt, fill(tr("{name}:无法预览"), {{"name", cn_name}}), {}};
    try {
        const bool ready = item.get_is_able_work();
        std::shared_ptr<const Image> painting = make();
        Fitted fitted = ImageWork::pic_size_transform(*painting, width, height);
        PreviewResult result;
        result.text = fill(ready ? tr("可还原立绘预览：{name}；尺寸：{size}")
                                 : tr("原始文件预览：{name}；尺寸：{size}"),
                           {{"name", cn_name}, {"size", size_text(fitted.width, fitted.height)}});
        // A view without area gets no picture, only the text.
        if (!fitted.image.empty()) result.picture = std::move(fitted.image);
        // Moved last, because the fit above still reads the painting. Without the request for it,
        // the reference ends with this call.
        if (keep_painting) result.painting = std::move(painting);
        return result;
    } catch (const std::bad_alloc&) {
        return cannot_preview(cn_name, out_of_memory_text(item));
    } catch (const std::exception& e) {
        return cannot_preview(cn_name, e.what());
    } catch (...) {
        return cannot_preview(cn_name, "unknown failure");
    }
}

}  // namespace

PreviewResult make_preview(const PerInfo& item, int width, int height, bool keep_painting) {
    return fitted_preview(item, width, height, keep_painting,
                          [&] { return std::make_shared<const Image>(preview_painting(item)); });
}

PreviewResult make_preview(const std::shared_ptr<const PerInfo>& item, int width, int height,
                           bool keep_painting, KeptPainting& kept) {
    return fitted_preview(*item, width, height, keep_painting,
                          [&] { return kept.painting_for(item); });
}

// ---- queue ----------------------------------------------------------------------------------

PreviewQueue::PreviewQueue(Deliver deliver, Compute compute)
    : deliver_(std::move(deliver)), compute_(std::move(compute)) {
    if (!compute_) {
        compute_ = [](const PreviewRequest& r) {
            return make_preview(*r.item, r.width, r.height, r.keep_painting);
        };
    }
    // Started only after the default compute_ is in place, since the worker may take a request and
    // call it at once.
    worker_ = std::thread([this] { run_guarded("preview worker", [this] { loop(); }); });
}

PreviewQueue::~PreviewQueue() {
    {
        // stopping_ changes under the mutex so that the worker cannot miss it between testing its
        // condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_.reset();
    }
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
}

std::uint64_t PreviewQueue::submit(PreviewRequest request) {
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        // Ticket and request are stored under one lock, so they stay a pair. If 2 and 3 are
        // submitted while 1 is computed, 3 replaces 2, the result of 1 is stale, and only 3 is
        // delivered.
        ticket = ++latest_;
        pending_ = std::move(request);
        pending_ticket_ = ticket;
    }
    wake_.notify_one();
    return ticket;
}

std::uint64_t PreviewQueue::supersede() {
    std::lock_guard lock(mutex_);
    // A request already being computed is not interrupted; it runs to its end and fails the ticket
    // check.
    pending_.reset();
    return ++latest_;
}

bool PreviewQueue::is_current(std::uint64_t ticket) const {
    return ticket == latest_.load();
}

bool PreviewQueue::idle() const {
    std::lock_guard lock(mutex_);
    return !pending_ && !computing_;
}

void PreviewQueue::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
        if (stopping_) return;
        const PreviewRequest request = std::move(*pending_);
        const std::uint64_t ticket = pending_ticket_;
        pending_.reset();
        // Set before the lock is released, so idle() never sees the moment between taking a
        // request and computing it as idle.
        computing_ = true;
        lock.unlock();

        // One failed request must not end the worker: the next selection still gets its preview.
        run_guarded("preview worker", [&] {
            // A request without an item ends here, and its ticket gets no delivery.
            if (!request.item) return;
            PreviewResult result = compute_(request);
            // A newer request or a closing owner makes this result unwanted.
            bool wanted = is_current(ticket);
            {
                std::lock_guard check(mutex_);
                wanted = wanted && !stopping_;
            }
            // Called without the mutex, so the receiver may submit again from inside. A newer
            // ticket can arrive just after the check, which is_current lets the receiver find out.
            if (wanted) deliver_(ticket, std::move(result));
        });

        lock.lock();
        // Reached after a failed request too, because the guard above has already ended it;
        // otherwise idle() would stay false.
        computing_ = false;
    }
}

}  // namespace kestrune
