// The interface language. Every user-facing text is written in Chinese in the code: that text
// is the source text and the key into the catalog of the language in use.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kestrune {

// The translations of one language: the catalog's text for a source text, if it has one.
class Catalog {
  public:
    virtual ~Catalog() = default;
    virtual std::optional<std::string_view> find(std::string_view source) const = 0;

  protected:
    Catalog() = default;
    Catalog(const Catalog&) = default;
    Catalog(Catalog&&) = default;
    Catalog& operator=(const Catalog&) = default;
    Catalog& operator=(Catalog&&) = default;
};

// `source` (a Chinese text, UTF-8) in the interface language: its translation in the catalog in
// use, or `source` itself when there is no catalog or no entry for it.
std::string tr(std::string_view source);

// Marks a text for the catalog where it has to stay a constant (tables of choices); whoever
// shows it looks it up then with tr().
constexpr std::string_view tr_noop(std::string_view source) {
    return source;
}

// Puts `catalog` in use for tr(); none: the source texts. ui_language::use_language chooses it.
void use_catalog(std::shared_ptr<const Catalog> catalog);

// `text` with each "{name}" replaced by the value given for that name. Values are not scanned
// again, and a placeholder without a value stays as written.
std::string fill(std::string_view text,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> values);

}  // namespace kestrune
