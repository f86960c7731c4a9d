// The preview worker's logic: what a work item looks like in a picture area of a given size, and
// one background thread that prepares the newest requested preview. No toolkit here.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "image/image.h"
#include "static_classes/image_deal.h"
#include "structs_classes/per_info.h"
#include "thread_classes/kept_painting.h"

namespace kestrune {

// A fitted RGBA picture (none when nothing is to be shown) and the status text; with the
// full-size painting when the request asked for it and the preview succeeded.
struct PreviewResult {
    std::optional<Image> picture;
    std::string text;
    std::shared_ptr<const Image> painting = nullptr;
};

// What a preview shows, at full size: the restored painting of a ready item, otherwise its
// texture in the file's own pixel format. Failures are thrown; a restore gives up when `stop`
// says so (RestoreStopped).
Image preview_painting(const PerInfo& item, const StopCheck& stop = {});

// preview_painting fitted into width x height. Failures never escape: they give no picture and
// "{cn_name}:无法预览（reason）", and the reason also goes to standard error.
PreviewResult make_preview(const PerInfo& item, int width, int height, bool keep_painting = false);
// The same with the painting taken from `kept` (and kept there), which a re-fit at another size
// then finds without reading the files again.
PreviewResult make_preview(const std::shared_ptr<const PerInfo>& item, int width, int height,
                           bool keep_painting, KeptPainting& kept);

struct PreviewRequest {
    std::shared_ptr<const PerInfo> item;
    int width = 0;
    int height = 0;
    bool keep_painting = false;  // hand the full-size painting over as well
};

// One worker thread that prepares previews one at a time. A request that has not started yet is
// replaced by a newer one; a result whose ticket is no longer the newest is not delivered.
class PreviewQueue {
  public:
    // Called on the worker thread with the ticket of the request and its result.
    using Deliver = std::function<void(std::uint64_t ticket, PreviewResult result)>;
    // What the worker computes; tests replace it to control timing.
    using Compute = std::function<PreviewResult(const PreviewRequest& request)>;

    explicit PreviewQueue(Deliver deliver, Compute compute = {});
    // Drops the waiting request, lets the one being computed finish, and joins the thread.
    ~PreviewQueue();
    PreviewQueue(const PreviewQueue&) = delete;
    PreviewQueue& operator=(const PreviewQueue&) = delete;

    // Queues the request in place of any waiting one; gives its ticket.
    std::uint64_t submit(PreviewRequest request);
    // A new ticket with no work, for a preview made elsewhere: everything earlier becomes stale.
    std::uint64_t supersede();
    // Whether `ticket` is the newest one handed out.
    bool is_current(std::uint64_t ticket) const;
    // Nothing waiting and nothing being computed.
    bool idle() const;

  private:
    void loop();

    Deliver deliver_;
    Compute compute_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<PreviewRequest> pending_;
    std::uint64_t pending_ticket_ = 0;
    bool computing_ = false;
    bool stopping_ = false;
    std::atomic<std::uint64_t> latest_{0};
    std::thread worker_;  // last: starts once everything above exists
};

}  // namespace kestrune
