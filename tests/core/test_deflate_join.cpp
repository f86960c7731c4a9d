// Joining raw deflate streams: the final block is found in streams of every block type, and
// reopened streams followed by others inflate to the data joined.
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/errors.h"
#include "image/deflate_join.h"

namespace {

using namespace kestrune;
using Bytes = std::vector<std::uint8_t>;

// Stored blocks (level 0 or noise), fixed codes (a few bytes), dynamic codes (long text-like data
// with repeats), at the levels the writer uses and the ends of the range.
struct Sample {
    const char* what;
    Bytes data;
    int level;
};

// The generator is seeded by the caller, so the same call gives the same bytes in every run and a
// failure can be repeated. Random bytes do not compress, which drives the encoder to stored
// blocks.
Bytes noise(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

// Repeated words give the matches, and about one word in seven is followed by a random byte, so
// the literals spread over the whole byte range as well.
Bytes words(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    static const std::string vocabulary[] = {"painting ", "texture ", "mesh ", "face ",
                                             "atlas ",    "fit ",     "row ",  "\n"};
    Bytes out;
    while (out.size() < n) {
        const std::string& w = vocabulary[rng() % std::size(vocabulary)];
        out.insert(out.end(), w.begin(), w.end());
        if (rng() % 7 == 0) out.push_back(static_cast<std::uint8_t>(rng()));
    }
    // The loop stops on the first word that reaches or passes n, so the last word may overshoot
    // and is cut here to give exactly n bytes.
    out.resize(n);
    return out;
}

std::vector<Sample> samples() {
    return {
        {"empty, fixed codes", {}, 6},
        {"three bytes, fixed codes", {'a', 'b', 'c'}, 10},
        {"stored", words(70000, 1), 0},
        {"noise, stored blocks", noise(200000, 2), 6},
        {"text at level 1", words(150000, 3), 1},
        {"text at level 6", words(300000, 4), 6},
        {"text at level 10", words(300000, 5), 10},
        {"text at level 12", words(90000, 6), 12},
    };
}

// The bound covers the worst case for any level, so the compressor cannot run out of room and
// return 0. The result is cut to the bytes really written.
Bytes compress(const Bytes& data, int level) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    Bytes out(libdeflate_deflate_compress_bound(c, data.size()) + deflate::reopen_growth);
    out.resize(libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

// The size is a capacity, not the exact length: the call reports how much it read and wrote.
// Inflating stops at the first block marked final, so a joined stream with a final mark left in
// the middle would leave input unread and fail the check on `in`.
Bytes inflate(const Bytes& stream, std::size_t size) {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    Bytes out(size);
    std::size_t in = 0, written = 0;
    const auto result = libdeflate_deflate_decompress_ex(d, stream.data(), stream.size(),
                                                         out.data(), out.size(), &in, &written);
    libdeflate_free_decompressor(d);
    EXPECT_EQ(result, LIBDEFLATE_SUCCESS);
    EXPECT_EQ(in, stream.size());  // nothing after the last final block
    out.resize(written);
    return out;
}

TEST(DeflateJoin, FinalBlockEndsWhereTheStreamEnds) {
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.what);
        const Bytes stream = compress(s.data, s.level);
        const deflate::FinalBlock block = deflate::find_final_block(stream.data(), stream.size());
        // A stream ends on a whole byte while its last block may end on any bit, so the bit count
        // is rounded up: an empty fixed block has 3 header bits and a 7-bit end code, and 10 bits
        // take 2 bytes.
        EXPECT_EQ((block.end_bit + 7) / 8, stream.size());
        EXPECT_LT(block.start_bit, block.end_bit);
        // Deflate fills bytes from the lowest bit up, and a block's first bit is its final mark. A
        // start bit of 11 is read as bit 3 of byte 1.
        EXPECT_EQ(stream[block.start_bit / 8] >> (block.start_bit % 8) & 1, 1);
    }
}

TEST(DeflateJoin, ReopenedStreamsInflateToTheDataJoined) {
    const std::vector<Sample> all = samples();
    // The indexes wrap around the eight samples: starting at 6, the parts are 6, 1, 3 and 7, so
    // the four are always different.
    for (std::size_t first = 0; first < all.size(); ++first) {
        // Every sample, followed by two others and closed by a third as it is.
        const Sample* parts[] = {&all[first], &all[(first + 3) % all.size()],
                                 &all[(first + 5) % all.size()], &all[(first + 1) % all.size()]};
        Bytes joined, expected;
        for (std::size_t p = 0; p < std::size(parts); ++p) {
            Bytes stream = compress(parts[p]->data, parts[p]->level);
            // Only the last part keeps its final block, which ends the joined stream.
            if (p + 1 < std::size(parts)) {
                // The length must be taken before the buffer grows, because reopening needs both
                // the stream's length and the room available. It returns the new length, to which
                // the buffer is then cut.
                const std::size_t size = stream.size();
                stream.resize(size + deflate::reopen_growth);
                stream.resize(deflate::reopen(stream.data(), size, stream.size()));
            }
            joined.insert(joined.end(), stream.begin(), stream.end());
            expected.insert(expected.end(), parts[p]->data.begin(), parts[p]->data.end());
        }
        SCOPED_TRACE(all[first].what);
        // One byte of spare room lets output that is too long show up as a difference in the data.
        EXPECT_EQ(inflate(joined, expected.size() + 1), expected);
    }
}

TEST(DeflateJoin, BrokenStreamsAreRefused) {
    const Bytes stream = compress(words(100000, 7), 10);
    for (const std::size_t keep :
         {std::size_t{0}, std::size_t{1}, stream.size() / 2, stream.size() - 1}) {
        SCOPED_TRACE(keep);
        Bytes cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(keep));
        // The cut stream gets its full growing room, so the refusal comes from the missing data
        // and not from a short buffer.
        cut.resize(keep + deflate::reopen_growth);
        EXPECT_THROW(deflate::reopen(cut.data(), keep, cut.size()), IoError);
    }
    const Bytes reserved = {0x07};  // a final block of the reserved type 3
    EXPECT_THROW(deflate::find_final_block(reserved.data(), reserved.size()), IoError);
    // Here the stream is whole but the buffer has no byte to spare. That is the caller's mistake
    // and not bad data, hence the other error type.
    Bytes tight = stream;
    EXPECT_THROW(deflate::reopen(tight.data(), tight.size(), tight.size()), ValueError);
}

}  // namespace
