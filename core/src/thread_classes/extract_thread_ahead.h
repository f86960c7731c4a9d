// The batch worker's helpers that restore and encode paintings ahead of the one being written,
// on threads of their own, so that several cores share an export while it is written in order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "image/png_writer.h"
#include "static_classes/image_deal.h"
#include "structs_classes/per_work_list.h"

namespace kestrune {

// Positions of a list are restored at most `jobs` at a time and never more than `jobs` past the
// one the caller takes next, so memory stays bounded however long the list is. They also share
// a memory budget: each painting's footprint (from its texture's header and its mesh) is counted
// while it is restored, and its PNG until the caller takes it; a painting starts, in list order,
// only when its footprint fits beside what is counted, or when nothing is, so that large
// paintings run with fewer at a time and one alone is always tried. Nothing is written here: the
// caller writes each painting when its turn comes.
class RestoreAhead {
  public:
    // The item at a position of the list, or null when the list has become shorter.
    using Fetch = std::function<PerWorkList::Item(std::size_t)>;
    // The bytes restoring an item takes at most.
    using Measure = std::function<std::uint64_t(const PerInfo&)>;

    struct Done {
        PerWorkList::Item item;  // the item that was restored (null: none at that position)
        EncodedPainting painting;
    };

    // With jobs <= 1, or when no thread can be made, take() restores on the caller's thread.
    // By default each item is measured with restore_footprint.
    RestoreAhead(std::size_t count, unsigned jobs, PngCompression mode, Fetch fetch,
                 std::uint64_t budget, Measure measure = {});
    // No further painting starts; those in flight are finished and dropped.
    ~RestoreAhead();
    RestoreAhead(const RestoreAhead&) = delete;
    RestoreAhead& operator=(const RestoreAhead&) = delete;

    // The painting at position i, waiting for it. Positions are taken in increasing order;
    // taking i lets the positions up to i + jobs - 1 start.
    Done take(std::size_t i);

  private:
    void help();  // a helper thread's body
    // Never throws: an item that cannot even be fetched comes back null, and the caller, which
    // fetches it again, meets the failure itself.
    PerWorkList::Item fetch(std::size_t i) const noexcept;
    std::uint64_t measure(const PerWorkList::Item& item) const noexcept;
    Done restore(PerWorkList::Item item) const noexcept;

    const std::size_t count_;
    const unsigned jobs_;
    const PngCompression mode_;
    const Fetch fetch_;
    const std::uint64_t budget_;
    const Measure measure_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;      // the next position a helper starts
    std::size_t limit_ = 0;     // helpers start positions below this
    std::size_t admitted_ = 0;  // the next position allowed to take its share of the budget
    std::uint64_t in_use_ = 0;  // footprints being restored and PNGs not yet taken
    bool stopping_ = false;
    std::vector<Done> done_;  // by position, made up front so that storing never fails
    std::vector<char> ready_;
    std::vector<std::uint64_t> held_;  // the bytes counted for a finished position
    std::vector<std::thread> helpers_;
};

}  // namespace kestrune
