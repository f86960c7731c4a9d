// The kept preview painting.
#include "thread_classes/kept_painting.h"

#include <utility>

namespace kestrune {

// Keeps one painting and gives it back as long as the item, its paths and its readiness are
// unchanged. painting_for looks under the lock, makes the painting without it and locks again to
// store, so a slow restore holds up neither drop nor holds. The generation read under the first
// lock links the two steps: if a drop raised it meanwhile, the caller still gets the painting but
// it is not kept.
KeptPainting::KeptPainting(Make make, std::size_t limit) : make_(std::move(make)), limit_(limit) {}

KeptPainting::Source KeptPainting::source_of(const std::shared_ptr<const PerInfo>& item) {
    return {item, item->tex_path(), item->mesh_path(), item->get_is_able_work()};
}

bool KeptPainting::same(const Source& a, const Source& b) {
    const auto item = a.item.lock();
    return item && item == b.item.lock() && a.tex_path == b.tex_path &&
           a.mesh_path == b.mesh_path && a.ready == b.ready;
}

std::shared_ptr<const Image> KeptPainting::painting_for(
    const std::shared_ptr<const PerInfo>& item) {
    const Source wanted = source_of(item);
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (painting_ && same(source_, wanted)) return painting_;
        // What is kept belongs to something else: it goes before the new one is made.
        painting_.reset();
        generation = generation_;
    }
    auto painting = std::make_shared<const Image>(make_(*item));
    if (painting->bytes().size() <= limit_) {
        std::lock_guard lock(mutex_);
        if (generation == generation_) {
            source_ = wanted;
            painting_ = painting;
        }
    }
    return painting;
}

void KeptPainting::drop() {
    std::lock_guard lock(mutex_);
    painting_.reset();
    ++generation_;
}

void KeptPainting::drop_unless(const std::shared_ptr<const PerInfo>& item) {
    std::lock_guard lock(mutex_);
    if (painting_ && source_.item.lock() == item) return;
    painting_.reset();
    // With nothing kept this also counts as a drop, so a painting still being made is not stored,
    // even for this same item.
    ++generation_;
}

bool KeptPainting::holds() const {
    std::lock_guard lock(mutex_);
    return painting_ != nullptr;
}

}  // namespace kestrune
