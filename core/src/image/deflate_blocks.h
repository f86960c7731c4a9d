// Writing deflate blocks: a block's literals and matches go out with Huffman codes made for that
// block (or as stored bytes when those are fewer), least significant bit first as deflate packs
// them. The row encoder (deflate_rows.h) finds the matches; this side only codes them.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kestrune::deflate {

// A literal byte (distance 0, the byte in `length`) or a match of 3..258 bytes at a distance of
// 1..32768.
struct Token {
    std::uint16_t length;
    std::uint16_t distance;
};

constexpr std::size_t literal_symbols = 286;  // literals, end of block, lengths
constexpr std::size_t distance_symbols = 30;

// Length 3..258 as its symbol, the number of its extra bits and their value.
struct LengthCode {
    std::uint16_t symbol;
    std::uint8_t extra_bits;
    std::uint8_t extra;
};

constexpr std::array<LengthCode, 259> make_length_codes() {
    std::array<LengthCode, 259> codes{};
    for (unsigned length = 3; length <= 258; ++length) {
        const unsigned v = length - 3;
        if (length == 258) {
            codes[length] = {285, 0, 0};
        } else if (v < 8) {
            codes[length] = {static_cast<std::uint16_t>(257 + v), 0, 0};
        } else {
            const unsigned top = static_cast<unsigned>(std::bit_width(v)) - 1;  // 3..7
            codes[length] = {
                static_cast<std::uint16_t>(257 + 4 * (top - 1) + ((v >> (top - 2)) & 3)),
                static_cast<std::uint8_t>(top - 2),
                static_cast<std::uint8_t>(v & ((1u << (top - 2)) - 1))};
        }
    }
    return codes;
}

inline constexpr std::array<LengthCode, 259> length_codes = make_length_codes();

// Distance 1..32768 as its symbol, the number of its extra bits and their value.
struct DistanceCode {
    unsigned symbol, extra_bits, extra;
};

inline DistanceCode distance_code(unsigned distance) {
    const unsigned v = distance - 1;
    if (v < 4) return {v, 0, 0};
    const unsigned top = static_cast<unsigned>(std::bit_width(v)) - 1;  // 2..14
    return {2 * top + ((v >> (top - 1)) & 1), top - 1, v & ((1u << (top - 1)) - 1)};
}

// How often each symbol occurs in a block, counted as its tokens are gathered (end of block
// aside).
struct SymbolCounts {
    std::array<std::uint32_t, literal_symbols> literals{};
    std::array<std::uint32_t, distance_symbols> distances{};

    void literal(std::uint8_t byte) { ++literals[byte]; }
    void match(std::size_t length, unsigned distance) {
        ++literals[length_codes[length].symbol];
        ++distances[distance_code(distance).symbol];
    }
};

// The most bytes a stream of `n` input bytes takes, whatever its blocks hold, as long as it has
// no more blocks than one per `max_block_tokens` tokens, one per 65000 input bytes and one more;
// with room for the writer's last word.
std::size_t blocks_bound(std::size_t n);

// Tokens a block holds at most.
constexpr std::size_t max_block_tokens = 16384;

class BlockWriter {
  public:
    // `capacity` bytes at `out`, at least blocks_bound of the input to come.
    BlockWriter(std::uint8_t* out, std::size_t capacity);

    // One block of `count` tokens (at most max_block_tokens), whose symbols `counts` counted,
    // that spell the input bytes raw[0, raw_size); `last` marks the stream's final block.
    void write(const Token* tokens, std::size_t count, const SymbolCounts& counts,
               const std::uint8_t* raw, std::size_t raw_size, bool last);

    // Pads the last byte with zeros; returns the bytes written.
    std::size_t finish();

  private:
    // `count` bits (at most 56) of `bits`, which has none above them. The whole bytes go out at
    // once as one word, as the writer keeps room for a word past its last byte; fewer than eight
    // bits stay behind.
    void put(std::uint64_t bits, unsigned count) {
        bits_ |= bits << count_;
        count_ += count;
        std::uint64_t word = bits_;
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        std::memcpy(out_, &word, 8);
        const unsigned whole = count_ & ~7u;  // at most 56: count_ was below 8 before
        out_ += whole / 8;
        bits_ >>= whole;
        count_ -= whole;
    }
    void to_byte();
    void stored(const std::uint8_t* raw, std::size_t size, bool last);

    std::uint8_t* out_;
    std::uint8_t* end_;
    std::uint8_t* start_;
    std::uint64_t bits_ = 0;
    unsigned count_ = 0;
};

}  // namespace kestrune::deflate
