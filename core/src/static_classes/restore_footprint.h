// What restoring one painting takes in memory, told from the sizes its files announce before
// anything large is allocated: the batch worker schedules by it, and an allocation failure is
// reported with it.
#pragma once

#include <cstdint>
#include <string>

namespace kestrune {

class PerInfo;

struct RestoreFootprint {
    int texture_width = 0;  // 0 x 0 when the texture's header cannot be read
    int texture_height = 0;
    int canvas_width = 0;  // the painting's size (the texture's for a forced item)
    int canvas_height = 0;
    // The most the restore and the encoding of its PNG hold at once.
    std::uint64_t bytes = 0;
};

// Reads the texture's PNG header and the mesh. Files that cannot be read count for what could
// be told: the restore meets the failure itself and reports it. Never throws.
RestoreFootprint restore_footprint(const PerInfo& item) noexcept;

// "内存不足：还原 {cn_name} 需要约 {n} MiB（贴图 {w}×{h}，画布 {w}×{h}）".
std::string out_of_memory_text(const PerInfo& item, const RestoreFootprint& footprint);
// What a failed allocation while making the item's painting is told as: the text above when the
// painting is a restore, "内存不足：{cn_name}" for a texture shown as it is.
std::string out_of_memory_text(const PerInfo& item);
// "内存不足：{name}", where no sizes are known.
std::string out_of_memory_text(const std::string& name);

}  // namespace kestrune
