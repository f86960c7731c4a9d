// The interface language.
#include "base/translation.h"

#include <mutex>

namespace kestrune {

namespace {

// The one catalog of the process, chosen at start; workers look texts up while it is held.
struct CatalogInUse {
    std::mutex mutex;
    std::shared_ptr<const Catalog> catalog;
};

CatalogInUse& in_use() {
    // Built on the first call, so a text looked up during static initialization still finds a
    // ready mutex.
    static CatalogInUse holder;
    return holder;
}

std::shared_ptr<const Catalog> current_catalog() {
    CatalogInUse& holder = in_use();
    const std::lock_guard lock(holder.mutex);
    // The copy is made before the lock is released; the caller then searches without holding the
    // mutex.
    return holder.catalog;
}

}  // namespace

void use_catalog(std::shared_ptr<const Catalog> catalog) {
    CatalogInUse& holder = in_use();
    const std::lock_guard lock(holder.mutex);
    holder.catalog = std::move(catalog);
}

std::string tr(std::string_view source) {
    // Holding this pointer keeps the catalog alive if use_catalog() swaps it meanwhile; the view
    // found may point into it, hence the copy into a string.
    const auto catalog = current_catalog();
    if (catalog) {
        if (const auto translation = catalog->find(source)) return std::string(*translation);
    }
    return std::string(source);
}

std::string fill(std::string_view text,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('{', i);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        out.append(text, i, open - i);
        const std::string_view name = text.substr(open + 1, close - open - 1);
        const auto* value = values.begin();
        while (value != values.end() && value->first != name) ++value;
        if (value != values.end()) {
            out.append(value->second);
            i = close + 1;
        } else {
            // Only the brace is passed over, so a placeholder inside the unmatched name is still
            // found: "{a{count}" with count = 3 gives "{a3".
            out.push_back('{');
            i = open + 1;
        }
    }
    // The tail, including a "{" that is never closed; empty when i has reached the end.
    out.append(text.substr(i));
    return out;
}

}  // namespace kestrune
