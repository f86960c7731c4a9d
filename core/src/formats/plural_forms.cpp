// Checking a catalog's plural expression: a recursive descent over gettext's grammar that
// stops at a depth limit instead of following the text down.
#include "formats/plural_forms.h"

#include <cstddef>
#include <utility>

namespace kestrune {

namespace {

class PluralParser {
  public:
    explicit PluralParser(std::string_view text) : text_(text) {}

    // The fault of the whole text as one expression; none when it is sound.
    std::optional<std::string> check() {
        if (!expression(0)) return fault_;
        skip_space();
        if (at_ < text_.size()) return "unexpected text after the plural expression";
        return std::nullopt;
    }

  private:
    // The depth counts what nests (parentheses, "!", the branches of "?:", each further operand
    // of a chain), not the precedence levels every operand passes through: it bounds what a
    // recursive evaluator of the same expression needs.
    bool enter(int depth) {
        if (depth <= max_plural_depth) return true;
        return fail("the plural expression nests more than " + std::to_string(max_plural_depth) +
                    " levels deep");
    }

    // condition ? expression : expression, or a condition alone.
    bool expression(int depth) {
        if (!enter(depth) || !binary(0, depth)) return false;
        if (!take("?")) return true;
        if (!expression(depth + 1)) return false;
        if (!take(":")) return fail("\":\" missing in the plural expression");
        return expression(depth + 1);
    }

    // The binary operators by precedence, loosest first; a chain recurses on its right side.
    bool binary(std::size_t level, int depth) {
        static constexpr std::string_view levels[][4] = {
            {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
        constexpr std::size_t count = sizeof levels / sizeof levels[0];
        if (!enter(depth)) return false;
        if (level == count) return unary(depth);
        if (!binary(level + 1, depth)) return false;
        for (const std::string_view op : levels[level]) {
            if (op.empty()) break;
            // "!=" is not "!" and "<=" is not "<": the longer forms come first above.
            if (take(op)) return binary(level, depth + 1);
        }
        return true;
    }

    bool unary(int depth) {
        if (!enter(depth)) return false;
        skip_space();
        if (at_ < text_.size() && text_[at_] == '!' && !looking_at("!=")) {
            ++at_;
            return unary(depth + 1);
        }
        return primary(depth);
    }

    bool primary(int depth) {
        if (take("(")) {
            if (!expression(depth + 1)) return false;
            return take(")") || fail("\")\" missing in the plural expression");
        }
        if (take("n")) return true;
        skip_space();
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        return at_ > start || fail("a number, n or \"(\" expected in the plural expression");
    }

    void skip_space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    bool looking_at(std::string_view token) const {
        return text_.substr(at_, token.size()) == token;
    }

    bool take(std::string_view token) {
        skip_space();
        if (!looking_at(token)) return false;
        at_ += token.size();
        return true;
    }

    bool fail(std::string why) {
        if (!fault_) fault_ = std::move(why);
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::optional<std::string> fault_;
};

}  // namespace

std::optional<std::string> plural_forms_fault(std::string_view header) {
    // Wherever it stands, as the toolkit looks for it, up to the end of its line.
    constexpr std::string_view key = "Plural-Forms:";
    const std::size_t begin = header.find(key);
    if (begin == std::string_view::npos) return std::nullopt;
    std::string_view forms = header.substr(begin + key.size());
    forms = forms.substr(0, forms.find('\n'));
    const std::size_t plural = forms.find("plural=");
    if (plural == std::string_view::npos) return std::nullopt;
    std::string_view expression = forms.substr(plural + 7);
    expression = expression.substr(0, expression.find(';'));
    return PluralParser(expression).check();
}

}  // namespace kestrune
