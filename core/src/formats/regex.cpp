// PCRE2 behind the Regex class: compilation, the per-thread match data and the match loops.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "formats/regex.h"

#include <pcre2.h>

#include <algorithm>
#include <new>

#include "base/errors.h"
#include "base/text.h"
#include "platform/thread_exit.h"

namespace kestrune::rx {

namespace {

struct CodeFree {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeFree>;

std::string error_text(int code) {
    PCRE2_UCHAR buf[256];
    const int n = pcre2_get_error_message(code, buf, sizeof buf);
    if (n < 0) return "error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

CodePtr compile(const std::string& pattern, uint32_t flags) {
    std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> context(
        pcre2_compile_context_create(nullptr), &pcre2_compile_context_free);
    if (!context) throw std::bad_alloc();
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);

    int error = 0;
    PCRE2_SIZE offset = 0;
    CodePtr code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                               &error, &offset, context.get()));
    if (!code) {
        throw ValueError("invalid regular expression \"" + pattern + "\": " + error_text(error) +
                         " at offset " + std::to_string(offset));
    }
    // JIT is only a speed-up; without it (unsupported CPU, no executable memory) the
    // interpreter gives the same answers.
    pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
    return code;
}

// One match data block per thread, grown to the largest pattern seen: the mesh reader matches
// every line, and allocating per call would dominate. The block is freed when its thread ends
// (see thread_exit.h for why this is no thread_local object with a destructor).
pcre2_match_data* thread_match_data(uint32_t pairs) {
    static const ThreadExitSlot on_exit(
        [](void* data) { pcre2_match_data_free(static_cast<pcre2_match_data*>(data)); });
    thread_local pcre2_match_data* data = nullptr;
    if (data == nullptr || pcre2_get_ovector_count(data) < pairs) {
        pcre2_match_data* grown = pcre2_match_data_create(std::max<uint32_t>(pairs, 16), nullptr);
        if (grown == nullptr) throw std::bad_alloc();
        try {
            on_exit.set(grown);
        } catch (...) {
            pcre2_match_data_free(grown);
            throw;
        }
        pcre2_match_data_free(data);
        data = grown;
    }
    return data;
}

bool is_char_start(std::string_view s, std::size_t pos) {
    return pos == s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80;
}

}  // namespace

struct Regex::Compiled {
    std::string pattern;
    // PCRE2 10.42 drops to the interpreter when PCRE2_ANCHORED is given at match time, so the
    // anchored form is compiled separately to keep match() on the JIT path.
    CodePtr floating;
    CodePtr anchored;
    uint32_t pairs = 1;

    // Runs one match on a subject already known to be valid UTF-8. Returns the number of
    // ovector pairs set, or 0 for no match.
    int run(bool at_start, std::string_view subject, std::size_t start,
            pcre2_match_data* data) const {
        // A default string_view has no data pointer, which PCRE2 refuses even at length 0.
        const char* text = subject.data() != nullptr ? subject.data() : "";
        const pcre2_code* code = at_start ? anchored.get() : floating.get();
        uint32_t flags = PCRE2_NO_UTF_CHECK;
        int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text), subject.size(), start, flags,
                             data, nullptr);
        if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
            // Deep backtracking on a long subject: the interpreter keeps its stack on the heap.
            flags |= PCRE2_NO_JIT;
            rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text), subject.size(), start, flags,
                             data, nullptr);
        }
        if (rc == PCRE2_ERROR_NOMATCH) return 0;
        if (rc < 0) {
            throw RuntimeFailure("regular expression \"" + pattern +
                                 "\" failed: " + error_text(rc));
        }
        return rc;
    }

    std::optional<Match> find(bool at_start, std::string_view subject, std::size_t start) const {
        pcre2_match_data* data = thread_match_data(pairs);
        const int set = run(at_start, subject, start, data);
        if (set == 0) return std::nullopt;
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
        Match m;
        m.begin = ov[0];
        m.end = ov[1];
        m.groups.resize(pairs);
        for (uint32_t i = 0; i < pairs && i < static_cast<uint32_t>(set); ++i) {
            if (ov[2 * i] != PCRE2_UNSET) {
                m.groups[i] = subject.substr(ov[2 * i], ov[2 * i + 1] - ov[2 * i]);
            }
        }
        return m;
    }
};

const std::optional<std::string_view>& Match::group(std::size_t i) const {
    if (i >= groups.size()) {
        throw IndexError("no group " + std::to_string(i) + " in a match with " +
                         std::to_string(groups.size()) + " groups");
    }
    return groups[i];
}

std::string_view Match::str(std::size_t i) const {
    return group(i).value_or(std::string_view{});
}

Regex::Regex(std::string pattern, Options options) {
    auto compiled = std::make_shared<Compiled>();
    uint32_t flags = PCRE2_UTF;
    if (options.unicode_classes) flags |= PCRE2_UCP;
    if (options.ignore_case) flags |= PCRE2_CASELESS;
    compiled->floating = compile(pattern, flags);
    compiled->anchored = compile(pattern, flags | PCRE2_ANCHORED);
    uint32_t captures = 0;
    pcre2_pattern_info(compiled->floating.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
    compiled->pairs = captures + 1;
    compiled->pattern = std::move(pattern);
    code_ = std::move(compiled);
}

const std::string& Regex::pattern() const {
    return code_->pattern;
}

std::size_t Regex::group_count() const {
    return code_->pairs - 1;
}

std::optional<Match> Regex::match(std::string_view subject) const {
    if (!is_valid_utf8(subject)) return std::nullopt;
    return code_->find(true, subject, 0);
}

bool Regex::matches(std::string_view subject) const {
    if (!is_valid_utf8(subject)) return false;
    return code_->run(true, subject, 0, thread_match_data(code_->pairs)) > 0;
}

std::optional<Match> Regex::search(std::string_view subject, std::size_t start) const {
    if (start > subject.size() || !is_char_start(subject, start)) return std::nullopt;
    if (!is_valid_utf8(subject)) return std::nullopt;
    return code_->find(false, subject, start);
}

std::vector<Match> Regex::find_all(std::string_view subject) const {
    std::vector<Match> found;
    if (!is_valid_utf8(subject)) return found;
    std::size_t pos = 0;
    while (pos <= subject.size()) {
        std::optional<Match> m = code_->find(false, subject, pos);
        if (!m) break;
        if (m->end > m->begin) {
            pos = m->end;
        } else if (m->end < subject.size()) {
            pos = m->end + utf8_sequence_length(static_cast<unsigned char>(subject[m->end]));
        } else {
            pos = subject.size() + 1;
        }
        found.push_back(std::move(*m));
    }
    return found;
}

std::string Regex::replace_all(std::string_view subject, std::string_view replacement) const {
    std::string out;
    std::size_t copied = 0;
    for (const Match& m : find_all(subject)) {
        out.append(subject.substr(copied, m.begin - copied));
        out.append(replacement);
        copied = m.end;
    }
    out.append(subject.substr(copied));
    return out;
}

}  // namespace kestrune::rx
