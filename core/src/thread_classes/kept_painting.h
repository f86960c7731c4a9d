// The last full-size painting a preview showed, kept so that fitting it into a resized picture
// area costs only the fit, not another restore from the files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "image/image.h"
#include "structs_classes/per_info.h"

namespace kestrune {

// Holds one painting with what it was made from: the item, its texture and mesh paths and its
// readiness at the time. Safe to use from the preview worker and the GUI thread at once.
class KeptPainting {
  public:
    // Makes the full-size painting of an item (a restore, or the texture); throws on failure.
    using Make = std::function<Image(const PerInfo& item)>;

    // Paintings larger than this many bytes of samples are not kept: 64 MiB, a 4096 x 4096 RGBA
    // painting. A larger one is rare, and holding it between previews would cost more memory
    // than its restore costs time.
    static constexpr std::size_t default_limit = std::size_t{64} << 20;

    explicit KeptPainting(Make make, std::size_t limit = default_limit);

    // The item's painting as it is now: the kept one when it was made from this same item with
    // the same texture path, mesh path and readiness; otherwise made anew and kept in its place
    // (unless it is too large, or drop() came while it was made).
    std::shared_ptr<const Image> painting_for(const std::shared_ptr<const PerInfo>& item);

    // Lets go of the kept painting.
    void drop();
    // Lets go of it unless it belongs to this item.
    void drop_unless(const std::shared_ptr<const PerInfo>& item);
    bool holds() const;

  private:
    struct Source {
        std::weak_ptr<const PerInfo> item;
        std::string tex_path, mesh_path;
        bool ready = false;
    };
    static Source source_of(const std::shared_ptr<const PerInfo>& item);
    static bool same(const Source& a, const Source& b);

    const Make make_;
    const std::size_t limit_;
    mutable std::mutex mutex_;
    Source source_;
    std::shared_ptr<const Image> painting_;
    std::uint64_t generation_ = 0;  // counts drops, so that a painting made meanwhile is not kept
};

}  // namespace kestrune
