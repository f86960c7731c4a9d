// A compiled gettext catalog: the header, the two tables of (length, offset) pairs, the strings.
#include "formats/mo_catalog.h"

#include <algorithm>

#include "base/errors.h"
#include "formats/plural_forms.h"
#include "platform/files.h"

namespace kestrune {

namespace {

constexpr std::uint32_t magic = 0x950412de;
constexpr std::size_t header_size = 28;

class Reader {
  public:
    Reader(std::string_view bytes, std::string_view what) : bytes_(bytes), what_(what) {
        if (bytes_.size() < header_size) fail("too short for a catalog");
        if (word_le(0) == magic) {
            big_endian_ = false;
        } else if (word_be(0) == magic) {
            big_endian_ = true;
        } else {
            fail("not a compiled gettext catalog");
        }
        // Major revisions 0 and 1 share the layout of everything read here.
        if ((word(4) >> 16) > 1) fail("an unknown catalog revision");
    }

    std::uint32_t word(std::size_t at) const { return big_endian_ ? word_be(at) : word_le(at); }

    // The string of entry `index` of the table at `table`: its bytes up to the first NUL (a
    // plural entry keeps its singular form).
    std::string_view string_at(std::uint32_t table, std::uint32_t index) const {
        const std::uint64_t at = std::uint64_t{table} + std::uint64_t{index} * 8;
        if (at + 8 > bytes_.size()) fail("a string table runs past the end");
        const std::uint64_t length = word(static_cast<std::size_t>(at));
        const std::uint64_t offset = word(static_cast<std::size_t>(at) + 4);
        if (offset + length > bytes_.size()) fail("a string runs past the end");
        const std::string_view text = bytes_.substr(offset, length);
        return text.substr(0, text.find('\0'));
    }

    [[noreturn]] void fail(std::string_view why) const {
        throw ValueError(std::string(what_) + ": " + std::string(why));
    }

  private:
    std::uint32_t byte(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
    std::uint32_t word_le(std::size_t at) const {
        return byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24;
    }
    std::uint32_t word_be(std::size_t at) const {
        return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
    }

    std::string_view bytes_;
    std::string_view what_;
    bool big_endian_ = false;
};

}  // namespace

MoCatalog MoCatalog::parse(std::string bytes, std::string_view what) {
    MoCatalog catalog;
    catalog.bytes_ = std::make_unique<const std::string>(std::move(bytes));
    const Reader reader(*catalog.bytes_, what);
    const std::uint32_t count = reader.word(8);
    const std::uint32_t sources = reader.word(12);
    const std::uint32_t translations = reader.word(16);
    // Each entry takes 8 bytes in each table: a count beyond that is damage, not a reason to
    // reserve gigabytes.
    if (std::uint64_t{count} * 16 > catalog.bytes_->size()) reader.fail("too many entries");
    catalog.entries_.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string_view source = reader.string_at(sources, i);
        const std::string_view translation = reader.string_at(translations, i);
        // The empty source is the catalog's own header, not a text of the program; its plural
        // expression is checked for the readers that evaluate it.
        if (source.empty()) {
            if (const auto fault = plural_forms_fault(translation)) reader.fail(*fault);
            continue;
        }
        if (translation.empty()) continue;
        catalog.entries_.emplace_back(source, translation);
    }
    std::stable_sort(catalog.entries_.begin(), catalog.entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.first < b.first; });
    return catalog;
}

MoCatalog MoCatalog::read(const std::filesystem::path& file) {
    return parse(files::read_file(file, max_file_size), files::to_utf8(file));
}

std::optional<std::string_view> MoCatalog::find(std::string_view source) const {
    const auto it = std::lower_bound(
        entries_.begin(), entries_.end(), source,
        [](const Entry& entry, std::string_view key) { return entry.first < key; });
    if (it == entries_.end() || it->first != source) return std::nullopt;
    return it->second;
}

}  // namespace kestrune
