// A compiled gettext catalog (.mo) read by our own small reader: the window's toolkit has its
// own, but the core and the command line stay free of it, and MinGW builds have no libintl.
// Only plural-free entries are looked up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/translation.h"

namespace kestrune {

class MoCatalog : public Catalog {
  public:
    // A catalog file larger than this is refused before it is read.
    static constexpr std::uint64_t max_file_size = 16u << 20;

    // The catalog in `bytes` (either byte order). ValueError naming `what` when the data is not
    // a catalog, any offset or length points outside it, or its header's plural expression is
    // not sound or nests too deep (see plural_forms.h).
    static MoCatalog parse(std::string bytes, std::string_view what);
    // The catalog in a file; IoError when it cannot be read, ValueError when it is damaged.
    static MoCatalog read(const std::filesystem::path& file);

    // The translation of `source`; no value when the catalog has none (or an empty one).
    std::optional<std::string_view> find(std::string_view source) const override;
    using Entry = std::pair<std::string_view, std::string_view>;  // source, translation
    // Every entry with a translation, sorted by source.
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    // Held apart so that the views stay valid when the catalog moves.
    std::unique_ptr<const std::string> bytes_;
    std::vector<Entry> entries_;  // sorted by source; views into *bytes_
};

}  // namespace kestrune
