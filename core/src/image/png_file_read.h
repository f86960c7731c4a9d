// Reading a PNG file as far as its picture goes: chunk by chunk up to IEND, never what follows
// it, and no more image data than a compressed picture of its size can take.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace kestrune::png {

// The bytes of the file that the readers look at, in file order: the signature and the chunks up
// to IEND. The walk stops early (the readers then find the file cut short) at a chunk that no
// reader takes — an unknown critical chunk, an ancillary one beyond chunk_limit or past
// 2 × chunk_limit of them in all — and where the image data passes what a valid encoder may
// write for the picture's raw rows (zlib's bound, or the rows with a flush after each: 16 bytes
// a row and 5 per 64 KiB more) plus 64 KiB; the 12 bytes of length, type and CRC of each image
// data chunk may add as much again. A file that does not begin like a PNG file gives its first
// bytes only. IoError naming the file when it cannot be opened or read.
std::string read_needed(const std::filesystem::path& path);

// How many bytes read_needed would take from the file, found from the chunk headers alone.
// IoError naming the file when it cannot be opened.
std::uint64_t needed_size(const std::filesystem::path& path);

}  // namespace kestrune::png
