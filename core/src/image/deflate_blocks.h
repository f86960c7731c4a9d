// Writing deflate blocks: a block's literals and matches go out with Huffman codes made for that
// block (or as stored bytes when those are fewer), least significant bit first as deflate packs
// them. The row encoder (deflate_rows.h) finds the matches; this side only codes them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrune::deflate {

// A literal byte (distance 0, the byte in `length`) or a match of 3..258 bytes at a distance of
// 1..32768.
struct Token {
    std::uint16_t length;
    std::uint16_t distance;
};

// The most bytes a stream of `n` input bytes takes, whatever its blocks hold (at least one block
// per `max_block_tokens` tokens), with room for the writer's last word.
std::size_t blocks_bound(std::size_t n);

// Tokens a block holds at most; `blocks_bound` counts on no block holding fewer unless it is the
// last.
constexpr std::size_t max_block_tokens = 16384;

class BlockWriter {
  public:
    // `capacity` bytes at `out`, at least blocks_bound of the input to come.
    BlockWriter(std::uint8_t* out, std::size_t capacity);

    // One block of `count` tokens (at most max_block_tokens) that spell the input bytes
    // raw[0, raw_size); `last` marks the stream's final block.
    void write(const Token* tokens, std::size_t count, const std::uint8_t* raw,
               std::size_t raw_size, bool last);

    // Pads the last byte with zeros; returns the bytes written.
    std::size_t finish();

  private:
    // `count` bits (at most 32) of `bits`, which has none above them.
    void put(std::uint64_t bits, unsigned count) {
        bits_ |= bits << count_;
        count_ += count;
        if (count_ >= 32) {
            for (int k = 0; k < 4; ++k) out_[k] = static_cast<std::uint8_t>(bits_ >> (8 * k));
            out_ += 4;
            bits_ >>= 32;
            count_ -= 32;
        }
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
