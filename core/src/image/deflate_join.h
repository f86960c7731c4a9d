// Joining raw deflate streams into one. A stream that is to be followed by another loses the
// final mark of its last block and gets an empty stored block after it, which ends on a byte
// boundary, so that the next stream's bytes can follow as they are. The PNG writer uses it to
// compress parts of the image data at different levels inside one zlib stream.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrune::deflate {

// Bit positions of the final block of the raw deflate stream data[0, size): where its header
// starts and where its end-of-block code (or its stored bytes) ends. Throws IoError when the
// stream is malformed or truncated before its final block ends.
struct FinalBlock {
    std::size_t start_bit;
    std::size_t end_bit;
};
FinalBlock find_final_block(const std::uint8_t* data, std::size_t size);

// The most bytes `reopen` adds to a stream.
constexpr std::size_t reopen_growth = 5;

// Turns the complete raw deflate stream stream[0, size) in place into one that more blocks may
// follow: its final block becomes an ordinary one and an empty stored block closes it on a byte
// boundary. `capacity` (at least size + reopen_growth) is the room at `stream`. Returns the new
// size; bytes after the stream's end are not kept.
std::size_t reopen(std::uint8_t* stream, std::size_t size, std::size_t capacity);

}  // namespace kestrune::deflate
