// The batch worker's helpers that restore and encode paintings ahead of the one being written,
// on threads of their own, so that several cores share an export while it is written in order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/png_writer.h"
#include "static_classes/image_deal.h"
#include "structs_classes/per_work_list.h"

namespace kestrune {

// Positions of a list are restored at most `jobs` at a time and never more than `jobs` past the
// one the caller takes next, so memory stays bounded however long the list is. Nothing is
// written here: the caller writes each painting when its turn comes.
class RestoreAhead {
  public:
    // The item at a position of the list, or null when the list has become shorter.
    using Fetch = std::function<PerWorkList::Item(std::size_t)>;

    struct Done {
        PerWorkList::Item item;  // the item that was restored (null: none at that position)
        EncodedPainting painting;
    };

    // With jobs <= 1, or when no thread can be made, take() restores on the caller's thread.
    RestoreAhead(std::size_t count, unsigned jobs, PngCompression mode, Fetch fetch);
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
    Done restore(std::size_t i) const noexcept;

    const std::size_t count_;
    const unsigned jobs_;
    const PngCompression mode_;
    const Fetch fetch_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;   // the next position a helper starts
    std::size_t limit_ = 0;  // helpers start positions below this
    bool stopping_ = false;
    std::vector<Done> done_;  // by position, made up front so that storing never fails
    std::vector<char> ready_;
    std::vector<std::thread> helpers_;
};

}  // namespace kestrune
