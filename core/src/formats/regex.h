// A thin layer over PCRE2 (8-bit, UTF mode): the one regular-expression engine of the program,
// with match-at-start, search, find-all and literal replace-all.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::rx {

struct Options {
    bool ignore_case = false;
    // Unicode \d \s \w for name patterns; the mesh and atlas line expressions turn this off
    // because they convert what they capture as ASCII numbers.
    bool unicode_classes = true;
};

// One successful match. Offsets are byte offsets into the subject, and the groups view the
// subject itself, so a Match must not outlive the text it was made from.
struct Match {
    std::size_t begin = 0;
    std::size_t end = 0;
    // Entry 0 is the whole match; a group that took no part in the match is empty.
    std::vector<std::optional<std::string_view>> groups;

    // IndexError for a group the pattern does not have.
    const std::optional<std::string_view>& group(std::size_t i) const;
    // The group's text, or "" when it took no part in the match.
    std::string_view str(std::size_t i = 0) const;
};

// A compiled pattern. Copies share the compiled code, which never changes after construction,
// so one Regex may be used from several threads at once.
class Regex {
  public:
    // ValueError naming the pattern, PCRE2's complaint and its offset when it does not compile.
    explicit Regex(std::string pattern, Options options = {});

    const std::string& pattern() const;
    // Number of capturing groups, not counting the whole match.
    std::size_t group_count() const;

    // Matches starting at the first character; only a "$" in the pattern ties it to the end.
    std::optional<Match> match(std::string_view subject) const;
    bool matches(std::string_view subject) const;

    // First match at or after byte offset `start`; look-behinds may still see text before it.
    // A start beyond the end or inside a character finds nothing.
    std::optional<Match> search(std::string_view subject, std::size_t start = 0) const;

    // Non-overlapping matches, left to right; an empty match moves on by one character.
    std::vector<Match> find_all(std::string_view subject) const;

    // Every match replaced by `replacement` taken literally (no group references).
    std::string replace_all(std::string_view subject, std::string_view replacement) const;

    // Subjects that are not valid UTF-8 never reach PCRE2: they match nothing and replace_all
    // returns them unchanged.

  private:
    struct Compiled;
    std::shared_ptr<const Compiled> code_;
};

}  // namespace kestrune::rx
