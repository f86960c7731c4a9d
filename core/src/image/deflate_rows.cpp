// Matches of at least six bytes are found through a hash of six bytes with chains of earlier
// positions in the 32 KiB window (shorter ones cost about as many bits as the literals they
// replace on filtered rows, and hashing fewer bytes fills the chains with them); positions are kept
// plus window + 1, so that zero (an empty slot) is always out of reach. A position that starts a
// run of the byte before it takes the whole run as matches at distance 1 when the run is long
// enough; the run's inside is never hashed, only its last positions, which later data may match.
#include "image/deflate_rows.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"
#include "image/deflate_blocks.h"

namespace kestrune::deflate {

namespace {

constexpr std::uint32_t window = 32768;
constexpr unsigned hash_bits = 15;
constexpr std::size_t min_match = 6;
constexpr std::size_t hashed_bytes = 8;  // read for the hash of a position
constexpr std::size_t max_match = 258;
// Input a position needs after it: a longest match and the bytes of a hash.
constexpr std::size_t look_ahead = max_match + hashed_bytes;

// Chain steps at a fresh position and when a match is already in hand; a match this long ends
// the search, a match shorter than `lazy_below` is held back to see whether the next position
// has a longer one, a run this long is taken whole, and a match longer than `hash_inside` has
// only its last positions hashed. After `skip_after` positions in a row without a match, one
// in `misses / skip_after` positions is searched (at most every `skip_most` + 1st), as in
// noise nothing is found anyway.
constexpr unsigned chain_steps = 4;
constexpr unsigned lazy_steps = 2;
constexpr std::size_t nice_length = 64;
constexpr std::size_t lazy_below = 8;
constexpr std::size_t run_least = 8;
constexpr std::size_t hash_inside = 64;
constexpr std::size_t skip_after = 6;
constexpr std::size_t skip_most = 8;

inline std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Equal bytes at a and b, at most `limit`.
inline std::size_t common_length(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
    std::size_t k = 0;
    for (; k + 8 <= limit; k += 8) {
        const std::uint64_t x = load64(a + k) ^ load64(b + k);
        if (x != 0) {
            const int zeros = std::endian::native == std::endian::little ? std::countr_zero(x)
                                                                         : std::countl_zero(x);
            return k + static_cast<std::size_t>(zeros) / 8;
        }
    }
    while (k < limit && a[k] == b[k]) ++k;
    return k;
}

// Whether the first six bytes at a and b (with eight readable at each) are equal.
inline bool same_six(const std::uint8_t* a, const std::uint8_t* b) {
    const std::uint64_t x = load64(a) ^ load64(b);
    return (std::endian::native == std::endian::little ? x << 16 : x >> 16) == 0;
}

// Bytes from p on that equal `byte`, at most `limit`.
inline std::size_t run_length(const std::uint8_t* p, std::uint8_t byte, std::size_t limit) {
    const std::uint64_t pattern = byte * 0x0101010101010101ull;
    std::size_t k = 0;
    for (; k + 32 <= limit; k += 32) {
        const std::uint64_t differ = (load64(p + k) ^ pattern) | (load64(p + k + 8) ^ pattern) |
                                     (load64(p + k + 16) ^ pattern) |
                                     (load64(p + k + 24) ^ pattern);
        if (differ != 0) break;
    }
    for (; k + 8 <= limit; k += 8) {
        const std::uint64_t x = load64(p + k) ^ pattern;
        if (x != 0) {
            const int zeros = std::endian::native == std::endian::little ? std::countr_zero(x)
                                                                         : std::countl_zero(x);
            return k + static_cast<std::size_t>(zeros) / 8;
        }
    }
    while (k < limit && p[k] == byte) ++k;
    return k;
}

struct Match {
    std::size_t length = 0;
    std::uint32_t distance = 0;
};

// Tokens gathered into blocks, written as each fills.
class Blocks {
  public:
    Blocks(const std::uint8_t* in, std::uint8_t* out, std::size_t capacity)
        : in_(in), writer_(out, capacity), tokens_(max_block_tokens) {}

    void literal(std::uint8_t byte) {
        tokens_[count_++] = {byte, 0};
        counts_.literal(byte);
        ++end_;
        if (count_ == max_block_tokens) flush(false);
    }

    void match(std::size_t length, std::uint32_t distance) {
        tokens_[count_++] = {static_cast<std::uint16_t>(length),
                             static_cast<std::uint16_t>(distance)};
        counts_.match(length, distance);
        end_ += length;
        if (count_ == max_block_tokens) flush(false);
    }

    // A run of `length` bytes, each equal to the one before it.
    void run(std::size_t length) {
        while (length >= 3) {
            std::size_t take = std::min(length, max_match);
            if (length - take < 3 && length != take) take = length - 3;
            match(take, 1);
            length -= take;
        }
    }

    std::size_t finish() {
        flush(true);
        return writer_.finish();
    }

    // Ends the block (its input must still be in the buffer), so that the buffer may slide
    // `shift` bytes toward its start.
    void slide(std::size_t shift) {
        flush(false);
        start_ -= shift;
        end_ = start_;
    }

  private:
    void flush(bool last) {
        if (count_ == 0 && !last) return;
        writer_.write(tokens_.data(), count_, counts_, in_ + start_, end_ - start_, last);
        start_ = end_;
        count_ = 0;
        counts_ = SymbolCounts();
    }

    const std::uint8_t* in_;
    BlockWriter writer_;
    std::vector<Token> tokens_;
    std::size_t count_ = 0;
    SymbolCounts counts_;
    std::size_t start_ = 0, end_ = 0;  // the input the gathered tokens spell
};

// Positions in the tables count from an origin that follows the buffer's slides (buffer index i is
// table position i + origin) and moves back only every `rebase_at` bytes, with a pass over both
// tables: doing that at every slide made a fifth of the work on sprites.
class Matcher {
  public:
    Matcher(const std::uint8_t* in, std::size_t rebase_at)
        : in_(in),
          rebase_at_(rebase_at),
          head_(std::size_t{1} << hash_bits, 0),
          chain_(window, 0) {}

    // The input in the buffer ends at `n`.
    void set_end(std::size_t n) { n_ = n; }

    // The buffer slid `shift` bytes (a multiple of the window) toward its start.
    void slide(std::size_t shift) {
        origin_ += shift;
        if (origin_ < rebase_at_) return;
        // Every position still in the buffer stays above zero (an empty slot).
        const auto by = static_cast<std::uint32_t>(origin_);
        for (std::uint32_t& kept : head_) kept = kept > by ? kept - by : 0;
        for (std::uint32_t& kept : chain_) kept = kept > by ? kept - by : 0;
        origin_ = 0;
    }

    // Inserts the positions [from, end), those that have the bytes of a hash after them.
    void insert(std::size_t from, std::size_t end) {
        if (n_ < hashed_bytes) return;
        end = std::min(end, n_ - hashed_bytes + 1);
        std::uint32_t* const heads = head_.data();
        std::uint32_t* const chain = chain_.data();
        std::uint32_t here = kept(from);
        for (std::size_t at = from; at < end; ++at, ++here) {
            std::uint32_t& head = heads[hash(at)];
            chain[here & (window - 1)] = head;
            head = here;
        }
    }

    // The longest match at `at` that is longer than `longer_than`, within `steps` chain steps;
    // `at` is inserted after the search.
    Match find_and_insert(std::size_t at, std::size_t longer_than, unsigned steps) {
        if (n_ - at < hashed_bytes) return {};
        std::uint32_t& head = head_[hash(at)];
        const Match best = find(at, head, longer_than, steps);
        link(at, head);
        return best;
    }

  private:
    // Kept positions are table positions plus window + 1.
    std::uint32_t kept(std::size_t at) const {
        return static_cast<std::uint32_t>(at + origin_ + window + 1);
    }

    void link(std::size_t at, std::uint32_t& head) {
        const std::uint32_t here = kept(at);
        chain_[here & (window - 1)] = head;
        head = here;
    }

    Match find(std::size_t at, std::uint32_t kept_at, std::size_t longer_than,
               unsigned steps) const {
        Match best;
        const std::size_t limit = std::min(max_match, n_ - at);
        if (longer_than >= limit) return best;
        std::size_t best_length = std::max(longer_than, min_match - 1);
        const std::uint8_t* here = in_ + at;
        // A kept position at or below `at`'s table position is more than a window away; one
        // at or above `at`'s own kept value is a slot already taken by a later position.
        const std::uint32_t reach = kept(at), gone = reach - window - 1;
        while (kept_at > gone && steps-- > 0) {
            const std::size_t from = kept_at - window - 1 - origin_;
            const std::uint8_t* there = in_ + from;
            if (there[best_length] == here[best_length] && same_six(there, here)) {
                const std::size_t length = common_length(there, here, limit);
                if (length > best_length) {
                    best_length = length;
                    best = {length, static_cast<std::uint32_t>(at - from)};
                    if (length >= nice_length || length == limit) break;
                }
            }
            const std::uint32_t next = chain_[kept_at & (window - 1)];
            if (next >= kept_at || next >= reach) break;
            kept_at = next;
        }
        return best;
    }

    std::uint32_t hash(std::size_t at) const {
        // The first six bytes, little end first, times a 64-bit odd constant.
        std::uint64_t bytes = load64(in_ + at);
        if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
        return static_cast<std::uint32_t>(((bytes << 16) * 0x9E3779B97F4A7C15ull) >>
                                          (64 - hash_bits));
    }

    const std::uint8_t* in_;
    const std::size_t rebase_at_;
    std::size_t origin_ = 0;
    std::size_t n_ = 0;
    std::vector<std::uint32_t> head_;
    std::vector<std::uint32_t> chain_;
};

}  // namespace

std::size_t rows_bound(std::size_t n) {
    return blocks_bound(n);
}

std::size_t compress_rows(std::size_t n, std::size_t piece, const RowSource& fill,
                          std::uint8_t* out, std::size_t capacity, std::size_t slice) {
    // Each slide of the buffer ends a block, so it must move enough input for the block's
    // stored form to stay within the bound: a slide moves more than a slice less a look-ahead.
    slice = std::max(slice, std::size_t{2} * window);
    // Table positions are kept in 32 bits; they stay within 32 slices and a buffer.
    if (piece > slice || slice > (std::size_t{1} << 25)) {
        throw ValueError("row encoder: a piece of " + std::to_string(piece) +
                         " bytes does not fit slices of " + std::to_string(slice));
    }
    // The window, a slice and what a refill may leave or add; left uninitialised, as nothing
    // past what `fill` wrote is ever read.
    const std::size_t size = 2 * window + 2 * slice + look_ahead;
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    std::uint8_t* const in = buffer.get();
    Blocks blocks(in, out, capacity);
    Matcher matcher(in, 32 * slice);
    std::size_t at = 0, have = 0, taken = 0;
    // Slides the buffer to keep the window before `at`, takes more input and says whether more
    // is to come.
    const auto refill = [&] {
        if (at >= 2 * window) {
            const std::size_t shift = (at - window) & ~std::size_t{window - 1};
            blocks.slide(shift);
            matcher.slide(shift);
            std::memmove(in, in + shift, have - shift);
            have -= shift;
            at -= shift;
        }
        while (taken < n && size - have >= std::max(piece, slice / 2)) {
            const std::size_t got = fill(in + have, std::min(size - have, n - taken));
            if (got == 0 || got > n - taken) throw ValueError("row encoder: the input ended early");
            have += got;
            taken += got;
        }
        matcher.set_end(have);
        return taken < n;
    };
    bool more = refill();
    std::size_t misses = 0;  // positions searched in vain since the last match
    for (;;) {
        // Positions up to `stop` have all the input after them that they may need.
        const std::size_t stop = more ? std::max(have, look_ahead) - look_ahead : have;
        while (at < stop) {
            if (at > 0 && in[at] == in[at - 1]) {
                const std::size_t run = run_length(in + at, in[at - 1], have - at);
                if (run >= run_least) {
                    blocks.run(run);
                    at += run;
                    matcher.insert(at - std::min<std::size_t>(3, run), at);
                    continue;
                }
            }
            Match match = matcher.find_and_insert(at, 0, chain_steps);
            if (match.length == 0) {
                blocks.literal(in[at++]);
                const std::size_t skip = std::min({++misses / skip_after, skip_most, have - at});
                for (std::size_t k = 0; k < skip; ++k) blocks.literal(in[at++]);
                continue;
            }
            misses = 0;
            // Held back while the next position matches longer.
            std::size_t hashed = at + 1;
            while (match.length < lazy_below && at + 1 < have) {
                const Match next = matcher.find_and_insert(at + 1, match.length, lazy_steps);
                hashed = at + 2;
                if (next.length == 0) break;
                blocks.literal(in[at++]);
                match = next;
            }
            blocks.match(match.length, match.distance);
            const std::size_t end = at + match.length;
            std::size_t from = std::max(hashed, at + 1);
            if (match.length > hash_inside) from = std::max(from, end - 3);
            matcher.insert(from, end);
            at = end;
        }
        if (!more) break;
        more = refill();
    }
    return blocks.finish();
}

std::size_t compress_rows(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                          std::size_t capacity, std::size_t slice) {
    std::size_t given = 0;
    const auto fill = [&](std::uint8_t* to, std::size_t room) {
        const std::size_t count = std::min(room, n - given);
        std::memcpy(to, in + given, count);
        given += count;
        return count;
    };
    return compress_rows(n, 1, fill, out, capacity, slice);
}

}  // namespace kestrune::deflate
