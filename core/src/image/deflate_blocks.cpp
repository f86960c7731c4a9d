// Block coding follows the deflate format: lengths 3..258 as symbols 257..285 with extra bits,
// distances as symbols 0..29 with extra bits, a dynamic block's two codes sent as run-length coded
// code lengths under a third code. Codes are Huffman codes of the block's own counts, limited to
// 15 bits (7 for the code lengths' code) by halving the counts until they fit.
#include "image/deflate_blocks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>

#include "base/errors.h"

namespace kestrune::deflate {

namespace {

// Codes one block of tokens at a time into a caller's buffer, as Huffman codes or as stored bytes.
// BlockWriter::write first has plan build all three codes and add up the exact size of the block,
// then compares that with the cost of storing the raw bytes, and only then writes. The same
// lengths and items serve for the sizing and for the output, so the two must change together. Bits
// that don't fill a byte stay in the writer from one block to the next, so blocks must be written
// in stream order, with finish called after the last.
constexpr std::size_t length_symbols = 19;
constexpr unsigned end_of_block = 256;
constexpr std::size_t max_stored = 65535;

// Huffman code lengths of at most `limit` bits for the `n` counts; symbols with no count get
// none.
void code_lengths(const std::uint32_t* counts, std::size_t n, unsigned limit,
                  std::uint8_t* lengths) {
    // A working copy, because the weights are halved below when the code comes out too deep.
    std::array<std::uint32_t, literal_symbols> weights{};
    std::copy_n(counts, n, weights.begin());
    std::array<std::uint16_t, literal_symbols> leaves{};
    // Sorted as count and symbol in one word: by count, a tie in symbol order.
    std::array<std::uint64_t, literal_symbols> keys{};
    std::array<std::uint64_t, 2 * literal_symbols> weight{};
    std::array<std::uint16_t, 2 * literal_symbols> parent{};
    std::array<std::uint8_t, 2 * literal_symbols> depth{};
    for (;;) {
        std::size_t m = 0;
        for (std::size_t s = 0; s < n; ++s) {
            if (weights[s] > 0) keys[m++] = std::uint64_t{weights[s]} << 16 | s;
        }
        std::sort(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(m));
        // The cast drops the count in the upper bits and keeps the symbol in the low 16.
        for (std::size_t k = 0; k < m; ++k) leaves[k] = static_cast<std::uint16_t>(keys[k]);
        std::fill_n(lengths, n, 0);
        // No merge is possible here: a lone symbol gets a 1-bit code, and with none all lengths
        // stay 0.
        if (m < 2) {
            if (m == 1) lengths[leaves[0]] = 1;
            return;
        }
        for (std::size_t k = 0; k < m; ++k) weight[k] = weights[leaves[k]];
        // Two queues: the sorted leaves, and the merged nodes, which come out in order.
        std::size_t leaf = 0, node = m, next = m;
        const auto take = [&] {
            // On equal weights the leaf goes first, which keeps the tree shallower. The test node
            // == next means that no merged node is waiting.
            if (leaf < m && (node == next || weight[leaf] <= weight[node])) return leaf++;
            return node++;
        };
        // Joining m leaves takes m - 1 merges, so the nodes end at index 2m - 2, the root.
        while (next < 2 * m - 1) {
            const std::size_t a = take(), b = take();
            weight[next] = weight[a] + weight[b];
            parent[a] = parent[b] = static_cast<std::uint16_t>(next);
            ++next;
        }
        depth[2 * m - 2] = 0;
        unsigned deepest = 0;
        // A parent has a higher index than its children, so walking down from the root finds each
        // parent's depth already set. Only indexes below m are leaves.
        for (std::size_t k = 2 * m - 2; k-- > 0;) {
            depth[k] = static_cast<std::uint8_t>(depth[parent[k]] + 1);
            if (k < m) deepest = std::max<unsigned>(deepest, depth[k]);
        }
        if (deepest <= limit) {
            for (std::size_t k = 0; k < m; ++k) lengths[leaves[k]] = depth[k];
            return;
        }
        for (std::size_t s = 0; s < n; ++s) {
            // The | 1 keeps a used symbol from dropping to 0 and losing its code. Repeated halving
            // flattens the weights, at worst to all ones, where 286 symbols need 9 bits and 19
            // need 5, so the loop ends within either limit.
            if (weights[s] > 0) weights[s] = (weights[s] >> 1) | 1;
        }
    }
}

// Swaps neighbouring bits, then pairs, nibbles and bytes: 1 becomes 2, 8, 0x80 and finally 0x8000.
std::uint32_t reversed16(std::uint32_t v) {
    v = (v >> 1 & 0x5555) | (v & 0x5555) << 1;
    v = (v >> 2 & 0x3333) | (v & 0x3333) << 2;
    v = (v >> 4 & 0x0f0f) | (v & 0x0f0f) << 4;
    return (v >> 8 & 0x00ff) | (v & 0x00ff) << 8;
}

// Canonical codes for the lengths, bit-reversed for writing least significant bit first.
void canonical_codes(const std::uint8_t* lengths, std::size_t n, std::uint16_t* codes) {
    std::array<std::uint16_t, 16> per_length{}, next{};
    for (std::size_t s = 0; s < n; ++s) ++per_length[lengths[s]];
    // Symbols without a code must not shift the first code of length 1.
    per_length[0] = 0;
    unsigned code = 0;
    for (unsigned bits = 1; bits < 16; ++bits) {
        // The first code of each length follows the last one of the length before, with a zero
        // appended. Lengths 2, 1, 3, 3 give first codes 0, 10 and 110, so the symbols get 10, 0,
        // 110 and 111.
        code = (code + per_length[bits - 1]) << 1;
        next[bits] = static_cast<std::uint16_t>(code);
    }
    for (std::size_t s = 0; s < n; ++s) {
        const unsigned bits = lengths[s];
        if (bits == 0) continue;
        // The reversed code sits at the top of the 16 bits, and the shift brings it down: 110
        // turns into 0x6000, then 011. Symbols of length 0 leave their entry in codes unset.
        codes[s] = static_cast<std::uint16_t>(reversed16(next[bits]++) >> (16 - bits));
    }
}

// A code needs two symbols to be complete; give unused ones a count where the block has fewer.
void at_least_two(std::uint32_t* counts, std::size_t n) {
    std::size_t used = 0;
    for (std::size_t s = 0; s < n; ++s) used += counts[s] > 0;
    // Needs n of at least 2, as the loop has no other bound. It takes the lowest unused symbols: a
    // block without matches gets distance symbols 0 and 1, with one bit each.
    for (std::size_t s = 0; used < 2; ++s) {
        if (counts[s] == 0) {
            counts[s] = 1;
            ++used;
        }
    }
}

struct Code {
    std::uint8_t lengths[literal_symbols];
    std::uint16_t codes[literal_symbols];
};

// A code length as written in the header: a length 0..15, or a repeat (16: the last length 3-6
// times, 17: zeros 3-10 times, 18: zeros 11-138 times) with its extra bits.
struct LengthItem {
    std::uint8_t symbol, extra;
};

constexpr std::uint8_t length_order[length_symbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                       11, 4,  12, 3, 13, 2, 14, 1, 15};
constexpr unsigned repeat_bits[3] = {2, 3, 7};

// Each item covers at least one length, so `items` needs room for no more than n. Returns the
// number written.
std::size_t run_length_items(const std::uint8_t* lengths, std::size_t n, LengthItem* items) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t v = lengths[i];
        std::size_t run = 1;
        while (i + run < n && lengths[i + run] == v) ++run;
        i += run;
        if (v == 0) {
            // A run of 150 zeros becomes 138 (extra 127) and 12 (extra 1). A run of 140 leaves 2
            // after the first item, which go out as plain zeros below.
            for (; run >= 11; run -= std::min<std::size_t>(run, 138)) {
                items[count++] = {18,
                                  static_cast<std::uint8_t>(std::min<std::size_t>(run, 138) - 11)};
            }
            if (run >= 3) {
                items[count++] = {17, static_cast<std::uint8_t>(run - 3)};
                run = 0;
            }
        } else {
            // The repeat symbol copies the length before it, so the value itself has to come
            // first. Eight 5s become a 5, a repeat of 6 (extra 3) and another 5.
            items[count++] = {v, 0};
            --run;
            for (; run >= 3; run -= std::min<std::size_t>(run, 6)) {
                items[count++] = {16, static_cast<std::uint8_t>(std::min<std::size_t>(run, 6) - 3)};
            }
        }
        for (; run > 0; --run) items[count++] = {v, 0};
    }
    return count;
}

// A dynamic block's codes and header, and its size in bits.
struct DynamicBlock {
    Code literals, distances, lengths;
    std::size_t literal_count, distance_count, length_count;
    LengthItem items[literal_symbols + distance_symbols];
    std::size_t item_count;
    std::size_t bits;
};

// Extra bits after length symbols 257..285 and distance symbols 0..29.
unsigned length_extra(std::size_t symbol) {
    const std::size_t i = symbol - 257;
    // Symbol 265 has 1 extra bit and 284 has 5, while 285 stands for length 258 alone and has
    // none.
    return i < 8 || i == 28 ? 0 : static_cast<unsigned>((i - 4) / 4);
}

unsigned distance_extra(std::size_t symbol) {
    return symbol < 4 ? 0 : static_cast<unsigned>((symbol - 2) / 2);
}

void plan(const SymbolCounts& counts, DynamicBlock& block) {
    std::array<std::uint32_t, literal_symbols> literal = counts.literals;
    const std::array<std::uint32_t, distance_symbols>& distance = counts.distances;
    std::size_t extra_bits = 0;
    for (std::size_t s = 257; s < literal_symbols; ++s) extra_bits += literal[s] * length_extra(s);
    for (std::size_t s = 0; s < distance_symbols; ++s)
        extra_bits += distance[s] * distance_extra(s);
    // The counts leave out the end of block, which is written once; without a count it would have
    // no code.
    literal[end_of_block] = 1;
    // The padded counts only shape the codes. The size below uses the real ones, since the added
    // symbols are never written.
    std::array<std::uint32_t, literal_symbols> literal_used = literal;
    std::array<std::uint32_t, distance_symbols> distance_used = distance;
    at_least_two(literal_used.data(), literal_symbols);
    at_least_two(distance_used.data(), distance_symbols);
    code_lengths(literal_used.data(), literal_symbols, 15, block.literals.lengths);
    code_lengths(distance_used.data(), distance_symbols, 15, block.distances.lengths);
    canonical_codes(block.literals.lengths, literal_symbols, block.literals.codes);
    canonical_codes(block.distances.lengths, distance_symbols, block.distances.codes);

    // The end of block has a code, so this stops at 257 or above, as the header field needs.
    block.literal_count = literal_symbols;
    while (block.literals.lengths[block.literal_count - 1] == 0) --block.literal_count;
    block.distance_count = distance_symbols;
    while (block.distances.lengths[block.distance_count - 1] == 0) --block.distance_count;
    // Both sets of lengths form one sequence, so a run may cross from the literals into the
    // distances.
    std::uint8_t all[literal_symbols + distance_symbols];
    std::copy_n(block.literals.lengths, block.literal_count, all);
    std::copy_n(block.distances.lengths, block.distance_count, all + block.literal_count);
    block.item_count =
        run_length_items(all, block.literal_count + block.distance_count, block.items);

    std::array<std::uint32_t, length_symbols> item_counts{};
    for (std::size_t i = 0; i < block.item_count; ++i) ++item_counts[block.items[i].symbol];
    at_least_two(item_counts.data(), length_symbols);
    code_lengths(item_counts.data(), length_symbols, 7, block.lengths.lengths);
    canonical_codes(block.lengths.lengths, length_symbols, block.lengths.codes);
    // Some symbol has a nonzero length, which is sent as an item of 1..15. Those stand after the
    // first four places of length_order, so at least 5 remain and the header's subtraction of 4
    // can't wrap.
    block.length_count = length_symbols;
    while (block.lengths.lengths[length_order[block.length_count - 1]] == 0) --block.length_count;

    // The final flag and type take 3 bits, followed by the three count fields and 3 bits for each
    // length of the lengths' code.
    std::size_t bits = 3 + 5 + 5 + 4 + 3 * block.length_count + extra_bits;
    for (std::size_t i = 0; i < block.item_count; ++i) {
        const unsigned s = block.items[i].symbol;
        bits += block.lengths.lengths[s] + (s >= 16 ? repeat_bits[s - 16] : 0);
    }
    for (std::size_t s = 0; s < literal_symbols; ++s)
        bits += literal[s] * block.literals.lengths[s];
    for (std::size_t s = 0; s < distance_symbols; ++s) {
        bits += distance[s] * block.distances.lengths[s];
    }
    block.bits = bits;
}

std::size_t stored_bytes(std::size_t raw_size) {
    // Each chunk costs 4 bytes of header and one for its block bits; the last 1 covers bits left
    // over from the block before. Empty input still takes one chunk, and 70000 bytes take two:
    // 70011.
    return raw_size + 5 * std::max<std::size_t>(1, (raw_size + max_stored - 1) / max_stored) + 1;
}

}  // namespace

std::size_t blocks_bound(std::size_t n) {
    // A token spells at least one byte, so a full block of 16384 tokens brings at least 16 bytes
    // of allowance through n / 1024. The fixed 64 carries small inputs: with n = 0, write asks for
    // 22.
    return n + n / 1024 + 64;
}

BlockWriter::BlockWriter(std::uint8_t* out, std::size_t capacity)
    : out_(out), end_(out + capacity), start_(out) {}

void BlockWriter::to_byte() {
    // At most 7 bits are pending after put, so this writes one byte or, when already aligned,
    // nothing. The bits above count_ are zero and become the padding.
    count_ = (count_ + 7) & ~7u;
    for (; count_ > 0; count_ -= 8, bits_ >>= 8) *out_++ = static_cast<std::uint8_t>(bits_);
}

void BlockWriter::stored(const std::uint8_t* raw, std::size_t size, bool last) {
    // Runs once even for size 0, so that an empty block still gets its header and final mark.
    do {
        const std::size_t n = std::min(size, max_stored);
        // Type 0 and the final flag in one. Only the last chunk may carry the flag: 70000 bytes go
        // out as 65535 without it and 4465 with it.
        put(last && n == size ? 1 : 0, 3);
        to_byte();
        const std::uint8_t header[4] = {
            static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
            static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)};
        std::memcpy(out_, header, 4);
        // memcpy must not be given a null pointer even for no bytes, and an empty block may have a
        // null raw.
        if (n > 0) std::memcpy(out_ + 4, raw, n);
        out_ += 4 + n;
        raw += n;
        size -= n;
    } while (size > 0);
}

void BlockWriter::write(const Token* tokens, std::size_t count, const SymbolCounts& counts,
                        const std::uint8_t* raw, std::size_t raw_size, bool last) {
    // Whichever kind is chosen takes no more than the stored bytes and a word of bits.
    if (static_cast<std::size_t>(end_ - out_) < stored_bytes(raw_size) + 16) {
        throw IoError("cannot encode PNG: the compressed data outgrew its bound");
    }
    DynamicBlock block;
    // `counts` must cover every token passed in: a symbol with no count has length 0 and an unset
    // code, which would corrupt the output.
    plan(counts, block);
    // Choosing the smaller kind is also what makes the room check above hold for Huffman blocks. A
    // tie stays with Huffman codes.
    if (stored_bytes(raw_size) * 8 < block.bits) {
        stored(raw, raw_size, last);
        return;
    }
    put(last ? 1 : 0, 1);
    // Type 2, a dynamic block. The counts after it are sent less their minimum, 257, 1 and 4.
    put(2, 2);
    put(block.literal_count - 257, 5);
    put(block.distance_count - 1, 5);
    put(block.length_count - 4, 4);
    for (std::size_t k = 0; k < block.length_count; ++k)
        put(block.lengths.lengths[length_order[k]], 3);
    for (std::size_t i = 0; i < block.item_count; ++i) {
        const LengthItem item = block.items[i];
        put(block.lengths.codes[item.symbol], block.lengths.lengths[item.symbol]);
        if (item.symbol >= 16) put(item.extra, repeat_bits[item.symbol - 16]);
    }
    const Code& lit = block.literals;
    const Code& dist = block.distances;
    for (std::size_t t = 0; t < count; ++t) {
        const Token token = tokens[t];
        if (token.distance == 0) {
            // Two literals in one go when they come in a row (at most 30 bits).
            std::uint64_t bits = lit.codes[token.length];
            unsigned used = lit.lengths[token.length];
            if (t + 1 < count && tokens[t + 1].distance == 0) {
                // Advances t as well, so the second literal isn't written again.
                const unsigned next = tokens[++t].length;
                bits |= std::uint64_t{lit.codes[next]} << used;
                used += lit.lengths[next];
            }
            put(bits, used);
            continue;
        }
        // A match in one go: at most 15 + 5 bits of length and 15 + 13 of distance.
        const LengthCode& l = length_codes[token.length];
        // Length 20 at distance 100 gives length symbol 269 with 2 extra bits of value 1, and
        // distance symbol 13 with 5 extra bits of value 3.
        const DistanceCode d = distance_code(token.distance);
        const unsigned length_bits = lit.lengths[l.symbol] + l.extra_bits;
        const std::uint64_t distance = dist.codes[d.symbol] | std::uint64_t{d.extra}
                                                                  << dist.lengths[d.symbol];
        // From the lowest bit up: length code, its extra bits, distance code, its extra bits. That
        // is 48 bits at most, within the 56 that put takes.
        put(lit.codes[l.symbol] | std::uint64_t{l.extra} << lit.lengths[l.symbol] |
                distance << length_bits,
            length_bits + dist.lengths[d.symbol] + d.extra_bits);
    }
    put(lit.codes[end_of_block], lit.lengths[end_of_block]);
}

std::size_t BlockWriter::finish() {
    // Bits still held back would otherwise be missing from both the buffer and the returned size.
    to_byte();
    return static_cast<std::size_t>(out_ - start_);
}

}  // namespace kestrune::deflate
