// The block walk follows the deflate format: block headers, the code length code of dynamic
// blocks, then symbols until the end-of-block code, with the extra bits of lengths and distances
// skipped. Nothing is decoded into output.
#include "image/deflate_join.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "base/errors.h"

namespace kestrune::deflate {

namespace {

[[noreturn]] void malformed(const char* what) {
    throw IoError(std::string("malformed deflate stream: ") + what);
}

// Bits least significant first, as deflate packs them, through a 64-bit buffer that holds at
// least 57 of them between calls (zeros past the end of the data).
class BitReader {
  public:
    BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) { refill(); }

    std::size_t position() const { return next_ * 8 - count_; }

    // The next `count` (at most 32) bits without taking them.
    std::uint32_t peek(unsigned count) const {
        return static_cast<std::uint32_t>(buffer_ & ((std::uint64_t{1} << count) - 1));
    }

    void skip(std::size_t count) {
        const std::size_t at = position();
        if (count > size_ * 8 - at) malformed("it ends inside a block");
        if (count <= count_) {
            buffer_ >>= count;
            count_ -= static_cast<unsigned>(count);
        } else {
            next_ = (at + count) / 8;
            buffer_ = 0;
            count_ = 0;
            refill();
            buffer_ >>= (at + count) % 8;
            count_ -= static_cast<unsigned>((at + count) % 8);
        }
        refill();
    }

    std::uint32_t take(unsigned count) {
        const std::uint32_t value = peek(count);
        skip(count);
        return value;
    }

    void to_byte() { skip((8 - (position() & 7)) & 7); }

  private:
    // The bits above count_ are always the stream's own next bits (or zeros), so or-ing the same
    // bytes over them again changes nothing.
    void refill() {
        if (next_ + 8 <= size_) {
            std::uint64_t word = 0;
            std::memcpy(&word, data_ + next_, 8);
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
            buffer_ |= word << count_;
            next_ += (63 - count_) >> 3;
            count_ |= 56;
            return;
        }
        while (count_ <= 56) {
            buffer_ |= std::uint64_t{next_ < size_ ? data_[next_] : std::uint8_t{0}} << count_;
            ++next_;
            count_ += 8;
        }
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;  // the next byte to load, counting zeros loaded past the end
    std::uint64_t buffer_ = 0;
    unsigned count_ = 0;
};

constexpr unsigned max_code_bits = 15;

// A canonical Huffman code as a table indexed by the next bits of input; an entry holds the
// symbol and the length of its code, or zero where no code starts.
class Code {
  public:
    void build(const std::uint8_t* lengths, std::size_t count) {
        std::array<unsigned, max_code_bits + 1> per_length{};
        for (std::size_t s = 0; s < count; ++s) ++per_length[lengths[s]];
        per_length[0] = 0;
        bits_ = 0;
        for (unsigned n = 1; n <= max_code_bits; ++n) {
            if (per_length[n] > 0) bits_ = n;
        }
        table_.assign(std::size_t{1} << bits_, 0);
        std::array<std::uint32_t, max_code_bits + 1> next{};
        std::uint32_t code = 0;
        for (unsigned n = 1; n <= max_code_bits; ++n) {
            code = (code + per_length[n - 1]) << 1;
            next[n] = code;
        }
        for (std::size_t s = 0; s < count; ++s) {
            const unsigned n = lengths[s];
            if (n == 0) continue;
            const std::uint32_t c = next[n]++;
            if (c >= (std::uint32_t{1} << n)) malformed("a code is oversubscribed");
            std::uint32_t reversed = 0;
            for (unsigned k = 0; k < n; ++k) reversed |= ((c >> k) & 1) << (n - 1 - k);
            const auto entry = static_cast<std::uint16_t>(s << 4 | n);
            for (std::size_t at = reversed; at < table_.size(); at += std::size_t{1} << n) {
                table_[at] = entry;
            }
        }
    }

    unsigned decode(BitReader& in) const {
        const std::uint16_t entry = table_[in.peek(bits_)];
        if ((entry & 15) == 0) malformed("a bit sequence that is no code");
        in.skip(entry & 15);
        return entry >> 4;
    }

  private:
    std::vector<std::uint16_t> table_;
    unsigned bits_ = 0;
};

void fixed_codes(Code& literals, Code& distances) {
    std::array<std::uint8_t, 288> lengths{};
    std::fill(lengths.begin(), lengths.begin() + 144, 8);
    std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
    std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
    std::fill(lengths.begin() + 280, lengths.end(), 8);
    literals.build(lengths.data(), lengths.size());
    std::fill(lengths.begin(), lengths.begin() + 30, 5);
    distances.build(lengths.data(), 30);
}

void dynamic_codes(BitReader& in, Code& literals, Code& distances) {
    const std::size_t literal_count = in.take(5) + 257;
    const std::size_t distance_count = in.take(5) + 1;
    const std::size_t length_code_count = in.take(4) + 4;
    static constexpr std::uint8_t order[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};
    std::array<std::uint8_t, 19> length_lengths{};
    for (std::size_t i = 0; i < length_code_count; ++i) {
        length_lengths[order[i]] = static_cast<std::uint8_t>(in.take(3));
    }
    Code length_code;
    length_code.build(length_lengths.data(), length_lengths.size());

    std::array<std::uint8_t, 288 + 32> lengths{};
    const std::size_t total = literal_count + distance_count;
    for (std::size_t i = 0; i < total;) {
        const unsigned symbol = length_code.decode(in);
        if (symbol < 16) {
            lengths[i++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        std::uint8_t value = 0;
        std::size_t repeat = 0;
        if (symbol == 16) {
            if (i == 0) malformed("a repeat with nothing before it");
            value = lengths[i - 1];
            repeat = 3 + in.take(2);
        } else if (symbol == 17) {
            repeat = 3 + in.take(3);
        } else {
            repeat = 11 + in.take(7);
        }
        if (repeat > total - i) malformed("code lengths run past their count");
        std::fill_n(lengths.begin() + static_cast<std::ptrdiff_t>(i), repeat, value);
        i += repeat;
    }
    literals.build(lengths.data(), literal_count);
    distances.build(lengths.data() + literal_count, distance_count);
}

// Extra bits after length symbols 257..285 and distance symbols 0..29.
unsigned length_extra(unsigned symbol) {
    const unsigned i = symbol - 257;
    return i < 8 || i == 28 ? 0 : (i - 4) / 4;
}

unsigned distance_extra(unsigned symbol) {
    return symbol < 4 ? 0 : (symbol - 2) / 2;
}

void skip_symbols(BitReader& in, const Code& literals, const Code& distances) {
    for (;;) {
        const unsigned symbol = literals.decode(in);
        if (symbol < 256) continue;
        if (symbol == 256) return;
        if (symbol > 285) malformed("a length symbol out of range");
        in.skip(length_extra(symbol));
        const unsigned distance = distances.decode(in);
        if (distance > 29) malformed("a distance symbol out of range");
        in.skip(distance_extra(distance));
    }
}

}  // namespace

FinalBlock find_final_block(const std::uint8_t* data, std::size_t size) {
    BitReader in(data, size);
    Code literals, distances;
    for (;;) {
        const std::size_t start = in.position();
        const bool final = in.take(1) != 0;
        switch (in.take(2)) {
            case 0: {
                in.to_byte();
                const std::uint32_t length = in.take(16);
                if ((in.take(16) ^ 0xffff) != length) malformed("a stored length and its check");
                in.skip(std::size_t{length} * 8);
                break;
            }
            case 1:
                fixed_codes(literals, distances);
                skip_symbols(in, literals, distances);
                break;
            case 2:
                dynamic_codes(in, literals, distances);
                skip_symbols(in, literals, distances);
                break;
            default:
                malformed("a reserved block type");
        }
        if (final) return {start, in.position()};
    }
}

std::size_t reopen(std::uint8_t* stream, std::size_t size, std::size_t capacity) {
    if (capacity < size + reopen_growth) throw ValueError("no room to reopen a deflate stream");
    const FinalBlock block = find_final_block(stream, size);
    stream[block.start_bit / 8] &= static_cast<std::uint8_t>(~(1u << (block.start_bit % 8)));
    // The stored block's three header bits (not final, type 0) and the padding after them are
    // zeros; then its length 0 and the length's complement.
    const std::size_t end = block.end_bit;
    if (end % 8 != 0) stream[end / 8] &= static_cast<std::uint8_t>((1u << (end % 8)) - 1);
    std::size_t at = (end + 7) / 8;
    if (end % 8 == 0 || end % 8 > 5) stream[at++] = 0;
    for (const std::uint8_t b : {0x00, 0x00, 0xff, 0xff}) stream[at++] = b;
    return at;
}

}  // namespace kestrune::deflate
