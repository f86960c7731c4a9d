// Fuzz target: our row encoder on the bytes as they are and stretched (a byte with its top bit
// set stands for a run of up to 512 of it, so that runs cross the longest match), the latter taken
// in small slices. Each stream must inflate through zlib to exactly its input.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/deflate_rows.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void check(const Bytes& data, std::size_t slice) {
    Bytes stream(kestrune::deflate::rows_bound(data.size()));
    stream.resize(kestrune::deflate::compress_rows(data.data(), data.size(), stream.data(),
                                                   stream.size(), slice));
    Bytes back(data.size() + 1);
    uLongf size = static_cast<uLongf>(back.size());
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) __builtin_trap();
    z.next_in = stream.data();
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = back.data();
    z.avail_out = static_cast<uInt>(size);
    const int result = inflate(&z, Z_FINISH);
    const uLong total = z.total_out;
    inflateEnd(&z);
    if (result != Z_STREAM_END || z.avail_in != 0 || total != data.size()) __builtin_trap();
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (back[i] != data[i]) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes plain(data, data + size);
    check(plain, kestrune::deflate::default_slice);
    Bytes stretched;
    for (const std::uint8_t byte : plain) {
        stretched.insert(stretched.end(), byte & 0x80 ? 1 + (byte & 0x7f) * 4 : 1, byte);
    }
    check(stretched, 1);  // the smallest slices, so that the buffer slides inside runs
    return 0;
}
