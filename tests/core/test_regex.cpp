// The PCRE2 wrapper: anchoring, search loops, replacement, options, malformed input.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/text.h"
#include "formats/regex.h"

namespace kestrune::rx {
namespace {

using Found = std::vector<std::pair<std::size_t, std::string>>;

Found found(const Regex& re, std::string_view subject) {
    Found out;
    for (const Match& m : re.find_all(subject)) out.emplace_back(m.begin, std::string(m.str()));
    return out;
}

TEST(RegexMatch, IsAnchoredAtTheStartAndEndsOnlyWhereThePatternSays) {
    struct Case {
        const char* pattern;
        std::string subject;
        bool matches;
    };
    // The NUL row gives its length, 3, because from the literal alone std::string would stop at
    // the NUL and hold just "a", which a.c cannot match.
    const std::vector<Case> cases = {
        {"b", "ab", false},       // no later occurrence
        {"a", "ab", true},        // no implicit end anchor
        {"a|b", "cb", false},     // every branch is tied to the start
        {"(?<!x)", "xyz", true},  // an empty branch still matches at 0
        {"a$", "a", true},
        {"a$", "a\n", true},  // $ also before a final newline
        {"a$", "a\n\n", false},
        {"a$", "a\nb", false},
        {"a$", "ab", false},
        {"a.c", std::string("a\0c", 3), true},  // NUL is an ordinary character
    };
    for (const Case& c : cases) {
        const Regex re(c.pattern);
        EXPECT_EQ(re.match(c.subject).has_value(), c.matches) << c.pattern;
        EXPECT_EQ(re.matches(c.subject), c.matches) << c.pattern;
    }
    const auto m = Regex("ab").match("abab");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->begin, 0u);
    EXPECT_EQ(m->end, 2u);
}

TEST(RegexMatch, GroupsViewTheSubject) {
    const std::string subject = "v 1.5 -2";
    const Regex re(R"(v (\S+) (\S+)(?: (\S+))?)");
    EXPECT_EQ(re.group_count(), 3u);
    const auto m = re.match(subject);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->str(0), subject);
    EXPECT_EQ(m->group(1), "1.5");
    // Comparing pointers shows that a group is a view into the subject and not a copy: "v 1.5 "
    // takes 6 bytes, so group 2 starts at byte 6. The subject therefore has to outlive the match.
    EXPECT_EQ(m->group(2)->data(), subject.data() + 6);
    // The optional tail needs a space after "-2", so group 3 stays unset: nullopt from group(),
    // but empty text from str(), which cannot tell it from a group that matched nothing.
    EXPECT_FALSE(m->group(3).has_value());
    EXPECT_EQ(m->str(3), "");
    EXPECT_THROW(m->group(4), IndexError);
}

TEST(RegexSearch, StartsAtTheOffsetButSeesWhatIsBeforeIt) {
    struct Case {
        const char* pattern;
        std::string subject;
        std::size_t start;
        std::optional<std::size_t> begin;
    };
    // Positions count bytes from the start of the subject, not from the offset: searching "abab"
    // from 2 reports 3, not 1. The é takes two bytes, so offset 1 falls between them and even the
    // empty pattern finds nothing there.
    const std::vector<Case> cases = {
        {"b", "abab", 0, 1},
        {"b", "abab", 2, 3},
        {"^a", "aa", 1, std::nullopt},  // ^ is the start of the subject, not of the search
        {"(?<=a)b", "ab", 1, 1},        // look-behind reaches before the offset
        {"x", "ab", 0, std::nullopt},
        {"", "ab", 2, 2},                 // the end itself is a valid start
        {"", "ab", 3, std::nullopt},      // beyond the end
        {"", "\u00e9", 1, std::nullopt},  // inside a character
    };
    for (const Case& c : cases) {
        const auto m = Regex(c.pattern).search(c.subject, c.start);
        const std::optional<std::size_t> begin = m ? std::optional(m->begin) : std::nullopt;
        EXPECT_EQ(begin, c.begin) << c.pattern << " from " << c.start;
    }
}

TEST(RegexFindAll, NonOverlappingWithEmptyMatchesAdvancingOneCharacter) {
    struct Case {
        const char* pattern;
        std::string subject;
        Found expected;
    };
    // After a match the search goes on at its end, so "aaaaa" gives 0 and 2 and leaves the last a
    // over. After an empty match it steps one whole character: \d* on "a12b" is empty at 0, takes
    // bytes 1 and 2, then is empty at 3 and at the end, 4. The steps follow the UTF-8 length, 2
    // bytes for é and 3 for 中, hence 0, 2, 5.
    const std::vector<Case> cases = {
        {"aa", "aaaaa", {{0, "aa"}, {2, "aa"}}},
        {R"(\d*)", "a12b", {{0, ""}, {1, "12"}, {3, ""}, {4, ""}}},
        {"", "\u00e9\u4e2d", {{0, ""}, {2, ""}, {5, ""}}},
        {"(?=\u4e2d)|x", "x\u4e2dx", {{0, "x"}, {1, ""}, {4, "x"}}},
        {"q", "abc", {}},
        {"", "", {{0, ""}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(found(Regex(c.pattern), c.subject), c.expected) << c.pattern;
    }
}

TEST(RegexReplaceAll, ReplacesEveryMatchWithLiteralText) {
    struct Case {
        const char* pattern;
        std::string subject;
        std::string replacement;
        std::string expected;
    };
    // x* on "abxd" puts a dash before a, before b, in place of x, before d and at the end. The x
    // match ends at 3, where an empty match follows at once, hence the double dash. $1 and \1 stay
    // plain text even though the pattern has a group.
    const std::vector<Case> cases = {
        {R"(\s+)", "a  b\tc", "_", "a_b_c"},
        {"x*", "abxd", "-", "-a-b--d-"},
        {"(a)", "aba", "$1\\1", "$1\\1b$1\\1"},
        {"\u00e9", "caf\u00e9\u00e9", "e", "cafee"},
        {"z", "abc", "-", "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Regex(c.pattern).replace_all(c.subject, c.replacement), c.expected) << c.pattern;
    }
}

TEST(RegexOptions, CaseAndCharacterClasses) {
    struct Case {
        const char* pattern;
        Options options;
        std::string subject;
        bool matches;
    };
    const Options plain{};
    const Options caseless{.ignore_case = true};
    const Options ascii{.unicode_classes = false};
    // The two rows with 中 differ in strength: "." would also pass if the dot took one of its three
    // bytes, while "^.$" passes only when the dot takes all three.
    const std::vector<Case> cases = {
        {"abc", plain, "ABC", false},
        {"abc", caseless, "ABC", true},
        {"\u00e9", caseless, "\u00c9", true},
        {R"(\d)", plain, "\u0663", true},  // ARABIC-INDIC DIGIT THREE
        {R"(\d)", ascii, "\u0663", false},
        {R"(\d)", ascii, "3", true},
        {R"(\s)", plain, "\u3000", true},  // IDEOGRAPHIC SPACE
        {R"(\s)", ascii, "\u3000", false},
        {".", ascii, "\u4e2d", true},  // still UTF mode: one character, not one byte
        {"^.$", ascii, "\u4e2d", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Regex(c.pattern, c.options).matches(c.subject), c.matches)
            << c.pattern << " ignore_case=" << c.options.ignore_case
            << " unicode=" << c.options.unicode_classes;
    }
}

TEST(RegexInvalidUtf8, SubjectsAreRefusedWithoutReachingTheEngine) {
    // .* matches any valid subject, the empty one included, so a missing match below can come from
    // the bytes alone. Replacing then hands the subject back unchanged.
    const Regex any(".*");
    for (const std::string subject : {"\xff", "ab\xc0\x80", "\xed\xa0\x80", "a\xe4\xb8"}) {
        EXPECT_FALSE(any.match(subject));
        EXPECT_FALSE(any.matches(subject));
        EXPECT_FALSE(any.search(subject));
        EXPECT_TRUE(any.find_all(subject).empty());
        EXPECT_EQ(any.replace_all(subject, "x"), subject);
    }
}

TEST(RegexCompile, BadPatternThrowsValueErrorNamingIt) {
    for (const char* pattern : {"(abc", "[z-a]", "*a", "(?<=a+)b", "\xff"}) {
        try {
            Regex re(pattern);
            ADD_FAILURE() << "compiled: " << pattern;
        } catch (const ValueError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(pattern), std::string::npos) << what;
            EXPECT_NE(what.find("offset"), std::string::npos) << what;
        }
    }
}

TEST(RegexShared, CopiesOutliveTheOriginalAndKeepTheSourceText) {
    std::optional<Regex> original(std::in_place, R"(^(\w+)$)");
    const Regex copy = *original;
    // Destroys the first object before the copy is used: a copy that borrowed the compiled pattern
    // or its text from it would be left dangling.
    original.reset();
    EXPECT_EQ(copy.pattern(), R"(^(\w+)$)");
    EXPECT_TRUE(copy.matches("abc"));
}

TEST(RegexShared, ConcurrentMatchesOfPatternsWithDifferentGroupCounts) {
    const Regex one(R"(^(\d+)$)");
    const Regex many(R"(^(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(m)(n)(o)(p)(q)(r)(s)$)");
    auto work = [&](int seed) {
        int ok = 0;
        for (int i = 0; i < 2000; ++i) {
            // Seeds 1 to 4 give ranges that do not meet, 10000 to 11999, 20000 to 21999 and so on,
            // so a capture from another thread cannot pass for this one's.
            const std::string number = std::to_string(seed * 10000 + i);
            const auto a = one.match(number);
            // Switching between 1 and 19 groups within a thread would expose match storage sized
            // for one pattern and reused for the other; group 19 is the last to fit.
            const auto b = many.match("abcdefghijklmnopqrs");
            ok += (a && a->str(1) == number && b && b->str(19) == "s") ? 1 : 0;
        }
        return ok;
    };
    std::vector<int> results(4);
    std::vector<std::thread> threads;
    // t is captured by value because the loop goes on changing it. Each thread writes its own
    // element of a vector already at full size, so no lock is needed.
    for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { results[t] = work(t + 1); });
    for (auto& th : threads) th.join();
    for (int r : results) EXPECT_EQ(r, 2000);
}

TEST(RegexMatch, LongSubjectsWithDeepBacktrackingStillMatch) {
    // Each of the 20000 rounds of the group can leave a place to backtrack to, so a tight limit on
    // depth or memory would turn this match into a failure.
    const std::string subject = std::string(20000, 'a') + "c";
    const auto m = Regex("(a|b)*c").match(subject);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->end, subject.size());
}

TEST(RegexUtf8, ValidatesStrictly) {
    struct Case {
        std::string text;
        bool valid;
    };
    // C1 BF would decode to U+007F, which fits in one byte. F5 starts values above U+10FFFF
    // whatever follows, and 41 is the letter A, outside the continuation range 80 to BF.
    const std::vector<Case> cases = {
        {"", true},
        {"plain ascii", true},
        {"\u00e9\u4e2d\U0001F600", true},
        {"\xed\x9f\xbf", true},      // U+D7FF, just below the surrogates
        {"\xee\x80\x80", true},      // U+E000, just above them
        {"\xf4\x8f\xbf\xbf", true},  // U+10FFFF
        {"\x80", false},             // lone continuation byte
        {"\xc0\xaf", false},         // overlong '/'
        {"\xc1\xbf", false},
        {"\xe0\x80\xaf", false},      // overlong in three bytes
        {"\xf0\x80\x80\xaf", false},  // overlong in four bytes
        {"\xed\xa0\x80", false},      // surrogate U+D800
        {"\xf4\x90\x80\x80", false},  // U+110000
        {"\xf5\x80\x80\x80", false},
        {"\xf8\x88\x80\x80\x80", false},  // five-byte form
        {"\xe4\xb8", false},              // truncated at the end
        {"\xe4\x41\xad", false},          // bad continuation
        {"ok\xff", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_valid_utf8(c.text), c.valid) << testing::PrintToString(c.text);
    }
}

}  // namespace
}  // namespace kestrune::rx
