// Our PNG writer: every pixel format, size and compression mode reads back exactly (through our
// reader and libspng's own RGBA8 decoding), each filter is chosen where it pays, the filters
// match their definitions, and long data spans several IDAT chunks.
#include <gtest/gtest.h>
#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "image/png_codec.h"
#include "image/png_writer.h"
#include "image/png_writer_filter.h"
#include "pixel_bytes.h"
#include "platform/files.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using kestrune::testing::Bytes;
using kestrune::testing::rgba_of;
using kestrune::testing::spng_rgba;
using png::Filter;

// Keeps the low eight bits of each draw. The same seed gives the same bytes on every run, so a
// failing case can be repeated from its seed.
Bytes noise(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

// Smooth content, where the predicting filters win, or noise, where none of them does.
Image picture(int w, int h, PixelFormat format, bool smooth, unsigned seed) {
    Image image(w, h, format);
    auto bytes = image.bytes();
    // This branch comes before the test of `smooth`, so a palette picture holds random indices
    // either way and the flag makes no difference to it.
    if (format == PixelFormat::Palette) {
        // Alphas of 0 and 128 next to 255 mean that the palette's transparency has to survive the
        // round trip too, not just its colours.
        image.set_palette({{0, 0, 0, 0}, {255, 0, 0, 128}, {0, 255, 0, 255}, {9, 8, 7, 255}});
        const Bytes r = noise(bytes.size(), seed);
        // The remainder keeps each index at 0 to 3, within the four entries set above; a raw
        // random byte would mostly point past the palette.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = r[i] % 4;
        return image;
    }
    if (!smooth) {
        const Bytes r = noise(bytes.size(), seed);
        std::copy(r.begin(), r.end(), bytes.begin());
        return image;
    }
    const int c = image.channels();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int k = 0; k < c; ++k) {
                // Each channel has its own slope: k + 1 per pixel across and 3 per row down, so
                // neighbours differ by a small constant. Values wrap at 256: x = 100, y = 10, k =
                // 2 gives 300 + 30 + 80 = 410, stored as 154.
                image.row(y)[x * c + k] = static_cast<std::uint8_t>(x * (k + 1) + y * 3 + k * 40);
            }
        }
    }
    return image;
}

// Walks the file from one chunk header to the next and collects the four-letter types in file
// order, without looking at the data or the checksums.
std::vector<std::string> chunk_types(const Bytes& file) {
    std::vector<std::string> types;
    // The first 8 bytes are the PNG signature. The condition asks for 8 more bytes, the length and
    // type fields, before they are read, so a cut-off file ends the walk.
    for (std::size_t at = 8; at + 8 <= file.size();) {
        // PNG stores the length with its highest byte first. The bytes are widened before the
        // shift, because a byte of 128 or more shifted by 24 would not fit a 32-bit int.
        const std::size_t length = std::size_t{file[at]} << 24 | std::size_t{file[at + 1]} << 16 |
                                   std::size_t{file[at + 2]} << 8 | file[at + 3];
        types.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           file.begin() + static_cast<std::ptrdiff_t>(at + 8));
        // The length counts the data alone; the 12 are four bytes each for length, type and
        // checksum. IHDR holds 13 bytes of data, so from 8 the next chunk is found at 8 + 12 + 13
        // = 33.
        at += 12 + length;
    }
    return types;
}

// Runs 5 formats by 6 sizes by 2 contents by 2 modes, 120 files in all. The trace names the
// combination, since the expectations themselves would not tell which one failed.
TEST(PngWriter, EveryFormatSizeAndModeReadsBack) {
    using enum PixelFormat;
    struct Size {
        int w, h;
    };
    // The sizes include a single pixel, a single column and a single row, where the left or upper
    // neighbours that the filters use are missing, and odd widths that fill no round number of
    // bytes.
    const Size sizes[] = {{1, 1}, {1, 7}, {7, 1}, {3, 5}, {17, 3}, {33, 9}};
    const PixelFormat formats[] = {Gray, GrayAlpha, RGB, RGBA, Palette};
    unsigned seed = 0;
    for (const PixelFormat format : formats) {
        for (const Size size : sizes) {
            for (const bool smooth : {true, false}) {
                for (const PngCompression mode : {PngCompression::small, PngCompression::fast}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "format " << static_cast<int>(format) << " " << size.w << "x"
                                 << size.h << (smooth ? " smooth " : " noise ")
                                 << png_compression_name(mode));
                    // The seed grows with each combination, so no two noise or palette pictures
                    // come from the same random sequence.
                    const Image image = picture(size.w, size.h, format, smooth, ++seed);
                    const Bytes file = png::encode(image, mode);
                    const Image back = decode_png(file, "round trip");
                    // A writer and a reader that shared a mistake would still agree with each
                    // other; the comparison with libspng on the next line would show it.
                    EXPECT_EQ(back, image);
                    EXPECT_EQ(spng_rgba(file), rgba_of(image));
                }
            }
        }
    }
}

// Covers the transparency that is not stored as a channel: one colour key for Gray and RGB, and
// alpha values that belong to palette entries.
TEST(PngWriter, KeysAndPaletteAlphasReadBack) {
    struct Case {
        const char* what;
        Image image;
    };
    Image gray = picture(5, 3, PixelFormat::Gray, true, 1);
    // The key is taken from the picture itself, so at least one pixel matches it and must decode
    // as transparent. Here x = 2, y = 1 gives 2 + 3 = 5, a value no other pixel of this 5 x 3
    // picture has.
    gray.set_colour_key(ColourKey{gray.row(1)[2], 0, 0});
    Image rgb = picture(4, 4, PixelFormat::RGB, true, 2);
    // Bytes 3 to 5 of row 2 are the pixel at x = 1, so the key is (7, 48, 89): 1 + 6, 2 + 6 + 40
    // and 3 + 6 + 80.
    rgb.set_colour_key(ColourKey{rgb.row(2)[3], rgb.row(2)[4], rgb.row(2)[5]});
    Image opaque = picture(6, 2, PixelFormat::Palette, false, 3);
    // Replaces the partly transparent palette that picture() set. The indices stay valid because
    // there are again four entries.
    opaque.set_palette({{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}, {10, 11, 12, 255}});
    // 16 x 16 pixels use each of the 256 possible indices exactly once, with the largest palette a
    // PNG can hold.
    Image full(16, 16, PixelFormat::Palette);
    std::vector<Rgba> entries(256);
    for (int i = 0; i < 256; ++i) {
        // The indices run downwards while the entries run upwards, so pixel 0 uses entry 255.
        // Since red and alpha both equal the entry's number, an entry lost or moved changes the
        // decoded pixels.
        full.data()[i] = static_cast<std::uint8_t>(255 - i);
        entries[i] = Rgba{static_cast<std::uint8_t>(i), 0, 0, static_cast<std::uint8_t>(i)};
    }
    full.set_palette(entries);
    const std::vector<Case> cases = {
        {"gray key", gray}, {"rgb key", rgb}, {"opaque palette", opaque}, {"256 entries", full}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = png::encode(c.image, PngCompression::small);
        EXPECT_EQ(decode_png(file, c.what), c.image);
        EXPECT_EQ(spng_rgba(file), rgba_of(c.image));
    }
    // An opaque palette needs no tRNS chunk.
    EXPECT_EQ(chunk_types(png::encode(opaque, PngCompression::small)),
              (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
}

TEST(PngWriter, LongDataSpansSeveralIdatChunks) {
    // The rows take 320 * 256 * 4 = 327,680 bytes, and random bytes do not shrink, so the
    // compressed stream stays about as long.
    const Image image = picture(320, 256, PixelFormat::RGBA, false, 7);  // noise: incompressible
    const Bytes file = png::encode(image, PngCompression::fast);
    const auto types = chunk_types(file);
    // Asks only for more than one chunk, so the test does not depend on the exact size at which
    // the writer starts a new one.
    EXPECT_GT(std::count(types.begin(), types.end(), "IDAT"), 1);
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types.back(), "IEND");
    EXPECT_EQ(decode_png(file, "long"), image);
    EXPECT_EQ(spng_rgba(file), rgba_of(image));
}

// "small" compresses rows beyond 1 MiB in parts at two levels, joined into one stream.
TEST(PngWriter, ManyPartsReadBackAsOneStream) {
    // Smooth rows and noise give compressed parts of very different lengths, and the joined stream
    // has to decode in both cases.
    for (const bool smooth : {true, false}) {
        SCOPED_TRACE(smooth ? "smooth" : "noise");
        // A row is 1031 * 4 = 4124 bytes plus its filter byte, 4125 in all, so 1 MiB is not a
        // whole number of rows. All rows together come to 4,261,125 bytes.
        const Image image = picture(1031, 1033, PixelFormat::RGBA, smooth, 11);  // over 4 MiB
        const Bytes file = png::encode(image, PngCompression::small);
        EXPECT_EQ(decode_png(file, "parts"), image);
        EXPECT_EQ(spng_rgba(file), rgba_of(image));
    }
}

// Rows of three kinds, which the two levels of "small" treat very differently: noise, which
// neither compresses; short random words repeated at odd distances, where near-optimal parsing
// gains most over lazy matching; and clear rows, long runs that both squeeze to nothing.
enum class Band { noise, words, clear };

// Splits the height into equal bands from top to bottom, one for each entry of `bands`, which must
// not be empty because the code divides by its size. One generator serves all rows, so the seed
// and the layout fix every byte.
Image banded(int w, int h, const std::vector<Band>& bands, unsigned seed) {
    Image image(w, h, PixelFormat::RGBA);
    std::mt19937 rng(seed);
    Bytes words;
    // The remainder is taken before the product, so the words are built from just seven values: 0,
    // 37, 74 and so on up to 222.
    for (int i = 0; i < 64; ++i) words.push_back(static_cast<std::uint8_t>(rng() % 7 * 37));
    // Rounds up so that the last row still falls into the last band. For 1100 rows and 7 bands
    // this gives 158, and row 1099 lands in band 6; rounding down would give 157, and 1099 / 157 =
    // 7 would index past the end.
    const int band_rows = (h + static_cast<int>(bands.size()) - 1) / static_cast<int>(bands.size());
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = image.row(y);
        const std::size_t n = image.stride();
        switch (bands[static_cast<std::size_t>(y / band_rows)]) {
            case Band::noise:
                for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(rng());
                break;
            case Band::words:
                for (std::size_t i = 0; i < n;) {
                    // The start is at most 47 and the length 3 to 15, so the last byte read is at
                    // most words[61], inside the 64 bytes.
                    const std::size_t at = rng() % 48, len = 3 + rng() % 13;
                    // This loop advances `i` itself, which is why the outer one has no step. The
                    // check against `n` cuts the last word short at the end of the row.
                    for (std::size_t k = 0; k < len && i < n; ++k) row[i++] = words[at + k];
                }
                break;
            case Band::clear:
                std::fill(row, row + n, std::uint8_t{0});
                break;
        }
    }
    return image;
}

// Over 3 MiB of rows, so that parts at both levels alternate, with their boundaries falling in
// bands of every kind.
TEST(PngWriter, RowsUnlikeAtTheTwoLevelsReadBackExactly) {
    using enum Band;
    // With 1100 rows, two bands meet at row 550, five bands change every 220 rows, and seven
    // change every 158 with 152 left for the last. The kinds thus change at different depths of
    // the data in each layout.
    const std::vector<std::vector<Band>> layouts = {
        {noise, words},
        {words, noise},
        {clear, words, clear, noise, words},
        {words, clear, noise, clear, words, noise, clear},
    };
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        SCOPED_TRACE("layout " + std::to_string(i));
        // Each image has 1200 * 1100 * 4 = 5,280,000 bytes of pixels, and each layout its own
        // seed.
        const Image image = banded(1200, 1100, layouts[i], static_cast<unsigned>(20 + i));
        for (const PngCompression mode : {PngCompression::small, PngCompression::fast}) {
            const Bytes file = png::encode(image, mode);
            EXPECT_EQ(decode_png(file, "bands"), image);
            EXPECT_EQ(spng_rgba(file), rgba_of(image));
        }
    }
}

// PNG allows neither a width nor a height of zero, so each is tried alone. The third image has
// pixels but was given no palette, which an indexed PNG must carry.
TEST(PngWriter, ImagesPngCannotHoldAreRefused) {
    EXPECT_THROW(png::encode(Image(0, 3, PixelFormat::RGBA), PngCompression::small), ValueError);
    EXPECT_THROW(png::encode(Image(3, 0, PixelFormat::Gray), PngCompression::fast), ValueError);
    EXPECT_THROW(png::encode(Image(2, 2, PixelFormat::Palette), PngCompression::small), ValueError);
}

TEST(PngWriter, FailedWriteLeavesNothing) {
    const kestrune::testing::TempDir dir;
    const Image image = picture(9, 9, PixelFormat::RGBA, true, 4);
    fs::create_directories(dir.path() / "taken.png");  // a folder where the file should go
    EXPECT_THROW(write_png(dir.path() / "taken.png", image, PngCompression::fast), IoError);
    // The parent folders do not exist. The write has to fail without creating them, or they would
    // turn up in the listing below.
    EXPECT_THROW(write_png(dir.path() / "no" / "such" / "folder.png", image), IoError);
    std::vector<fs::path> left;
    // The listing is recursive, so it would also show a temporary file left beside the target or
    // inside the folder that has its name.
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) left.push_back(e.path());
    EXPECT_EQ(left, (std::vector<fs::path>{dir.path() / "taken.png"}));
}

TEST(PngWriterModes, NamesRoundTrip) {
    EXPECT_EQ(png_compression_from_name("small"), PngCompression::small);
    EXPECT_EQ(png_compression_from_name("fast"), PngCompression::fast);
    // Names must match exactly: other capitals, a longer word, a number and the empty string all
    // give no mode.
    for (const char* other : {"", "Small", "FAST", "smallest", "6"}) {
        EXPECT_FALSE(png_compression_from_name(other)) << other;
    }
    for (const auto mode : {PngCompression::small, PngCompression::fast}) {
        EXPECT_EQ(png_compression_from_name(png_compression_name(mode)), mode);
    }
}

// ---- filters ---------------------------------------------------------------------------------

int reference_paeth(int a, int b, int c) {
    // Paeth picks the neighbour closest to a + b - c, where a is left, b above and c above left.
    // For a = 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and the result
    // is b.
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // Ties go to a first, then b, then c, as the format demands. With a = 8, b = 11, c = 10 the
    // estimate is 9, equally far from a and c, and a is taken; another order would decode to other
    // pixels.
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// The filters as PNG defines them, a byte at a time.
Bytes reference_filter(Filter filter, const Bytes& row, const Bytes& prior, int bpp) {
    // `prior` must be at least as long as `row`; for the first row of an image callers pass zeros.
    Bytes out(row.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
        // The left neighbour is the same channel one pixel back, `bpp` bytes away. Bytes of the
        // first pixel have none and count it as 0: with bpp 4, byte 3 uses 0 and byte 4 uses
        // row[0].
        const int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
        const int b = prior[i];
        const int c = i >= static_cast<std::size_t>(bpp) ? prior[i - bpp] : 0;
        // The neighbours are ints, so the sum for the average does not wrap at 256: 255 and 254
        // give 509 / 2 = 254, rounded down.
        const int predicted = filter == Filter::sub       ? a
                              : filter == Filter::up      ? b
                              : filter == Filter::average ? (a + b) / 2
                              : filter == Filter::paeth   ? reference_paeth(a, b, c)
                                                          : 0;
        // The difference is kept modulo 256, so a byte of 3 predicted as 10 becomes 249, and
        // adding 10 again gives back 3.
        out[i] = static_cast<std::uint8_t>(row[i] - predicted);
    }
    return out;
}

TEST(PngFilters, MatchTheirDefinitions) {
    unsigned seed = 100;
    for (const int bpp : {1, 2, 3, 4}) {
        // Lengths just below, at and just above 16 and 64 pixels would show a mistake in code that
        // handles whole blocks and leftover bytes differently; 1 and 2 pixels leave hardly any
        // left neighbours.
        for (const int pixels : {1, 2, 15, 16, 17, 63, 64, 65, 200}) {
            const std::size_t n = static_cast<std::size_t>(bpp * pixels);
            const Bytes row = noise(n, ++seed), prior = noise(n, ++seed);
            for (const Filter filter :
                 {Filter::none, Filter::sub, Filter::up, Filter::average, Filter::paeth}) {
                SCOPED_TRACE(::testing::Message() << "bpp " << bpp << " pixels " << pixels
                                                  << " filter " << static_cast<int>(filter));
                // A fresh buffer for each filter keeps the result of the one before from passing
                // as this one's.
                Bytes out(n);
                png::filter_row(filter, row.data(), prior.data(), n, bpp, out.data());
                EXPECT_EQ(out, reference_filter(filter, row, prior, bpp));
            }
        }
    }
}

// Paeth on every neighbour triple: one byte a pixel, a row of pairs [a, x] under pairs [c, b], so
// that the second byte of each pair has the neighbours a, b and c.
TEST(PngFilters, PaethPredictsAsDefinedForEveryNeighbourTriple) {
    // 65,536 pairs of two bytes, one for each combination of a and b. With the outer loop over c,
    // all 16,777,216 triples are tried.
    constexpr std::size_t n = 2 * 256 * 256;
    Bytes row(n), prior(n), out(n);
    for (int c = 0; c < 256; ++c) {
        for (std::size_t k = 0; k < n / 2; ++k) {
            // The pair's number holds both values, a in its high byte and b in its low one: pair
            // 0x1234 has a = 0x12 and b = 0x34.
            row[2 * k] = static_cast<std::uint8_t>(k >> 8);         // a
            // With x at 0 the filtered byte is just the negated prediction, which tells directly
            // which neighbour was chosen.
            row[2 * k + 1] = 0;                                     // x
            prior[2 * k] = static_cast<std::uint8_t>(c);            // c
            prior[2 * k + 1] = static_cast<std::uint8_t>(k & 255);  // b
        }
        png::filter_row(Filter::paeth, row.data(), prior.data(), n, 1, out.data());
        // Only the second byte of each pair is compared; the first has the previous pair as its
        // left neighbours and not the triple under test.
        for (std::size_t k = 0; k < n / 2; ++k) {
            // The negation comes before the mask, so a prediction of 5 is expected as 251.
            const int expected = -reference_paeth(row[2 * k], prior[2 * k + 1], c) & 255;
            // A plain comparison avoids millions of separate expectations, and FAIL leaves the
            // test at the first wrong triple.
            if (out[2 * k + 1] != expected) {
                FAIL() << "a " << int{row[2 * k]} << " b " << int{prior[2 * k + 1]} << " c " << c;
            }
        }
    }
}

// Transparent and even areas, aligned to nothing in particular: the rows filter as their
// definitions say, each with the filter of least cost.
TEST(PngFilters, EvenAreasFilterAsDefined) {
    Image image = picture(203, 40, PixelFormat::RGBA, true, 12);
    for (int y = 0; y < 40; ++y) {
        std::uint8_t* row = image.row(y);
        // Columns 3 to 149 are cleared, so both edges of the area lie inside the row, and the rows
        // at its top and bottom have a neighbour above that is unlike them.
        if (y >= 5 && y < 30) std::fill(row + 4 * 3, row + 4 * 150, 0);  // transparent
        if (y >= 10) {
            // The even area covers columns 160 to 202, up to the end of the row, and overlaps the
            // transparent rows from 10 to 29.
            for (int x = 160; x < 203; ++x) std::copy_n("\x10\x20\x30\xff", 4, row + 4 * x);
        }
    }
    const std::size_t n = image.stride();
    // Each filtered row is one byte naming its filter followed by the `n` filtered bytes, hence
    // the step of n + 1 throughout this test.
    Bytes filtered((n + 1) * 40);
    png::filter_image(image, filtered.data());
    // Stands in for the row above the first one, which PNG defines as all zeros.
    const Bytes zeros(n, 0);
    for (int y = 0; y < 40; ++y) {
        const Bytes row(image.row(y), image.row(y) + n);
        const Bytes prior = y > 0 ? Bytes(image.row(y - 1), image.row(y - 1) + n) : zeros;
        // Takes the filter from the output and first checks that the bytes fit it; whether the
        // choice was a good one is checked separately below.
        const auto chosen = static_cast<Filter>(filtered[y * (n + 1)]);
        const Bytes expected = reference_filter(chosen, row, prior, 4);
        EXPECT_TRUE(
            std::equal(expected.begin(), expected.end(), filtered.begin() + y * (n + 1) + 1))
            << "row " << y;
        const auto cost = [](const Bytes& bytes) {
            long sum = 0;
            // Counts each byte by its distance from 0 modulo 256, so 1 and 255 both cost 1 and 128
            // costs the most. Small differences of either sign are the ones that compress well.
            for (const std::uint8_t b : bytes) sum += b < 128 ? b : 256 - b;
            return sum;
        };
        for (const Filter other :
             {Filter::none, Filter::sub, Filter::up, Filter::average, Filter::paeth}) {
            // Equal costs are accepted, so the test does not fix which of two equally good filters
            // is taken.
            EXPECT_LE(cost(expected), cost(reference_filter(other, row, prior, 4))) << "row " << y;
        }
    }
}

// Two rows of n bytes, the second one predicted best by the filter `wanted`.
std::pair<Bytes, Bytes> favouring(Filter wanted, std::size_t n, int bpp, unsigned seed) {
    // The first row is noise, so predicting from above pays only where the second row is built
    // from it. The caller must pass the real bytes per pixel, or the left neighbour would be
    // another channel.
    Bytes first = noise(n, seed), second(n);
    const auto step = static_cast<std::size_t>(bpp);
    // Paeth wins where neither neighbour alone will do: flat on the left half under a flat
    // row (like sub), a copy of the row above on the right (like up).
    if (wanted == Filter::paeth) std::fill(first.begin(), first.begin() + n / 2, 200);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t pixel = i / step;
        // Reads the second row while it is being built, so the loop has to run from left to right.
        const int a = i >= step ? second[i - step] : 0;
        const int b = first[i];
        int value = 0;
        switch (wanted) {
            case Filter::none:  // small values that jump about
                // Pixels alternate between 0 and 1, costing about half a unit a byte as they
                // stand, while sub would turn them into 1 and 255, costing 1 each.
                value = static_cast<int>(pixel % 2);
                break;
            case Filter::sub:  // a ramp
                // Sub leaves a constant 3 after the first pixel. With the 61 pixels used below the
                // ramp ends at 180, so it does not wrap.
                value = static_cast<int>(pixel * 3);
                break;
            case Filter::up:  // the row above, brighter
                // Up leaves 1 in each byte, even where 255 + 1 wraps to 0, because the difference
                // is taken modulo 256 as well.
                value = b + 1;
                break;
            case Filter::average:
                // The value is exactly what the average filter predicts, so that filter leaves
                // nothing but zeros.
                value = (a + b) / 2;
                break;
            case Filter::paeth:
                // On the left, a = 7 under two bytes of 200 estimates 7 and leaves 0, where up
                // would leave 63. On the right the row repeats the one above, so b is predicted
                // exactly, where sub would leave noise.
                value = i < n / 2 ? 7 : b;
                break;
        }
        second[i] = static_cast<std::uint8_t>(value);
    }
    return {first, second};
}

TEST(PngFilters, EachRowTakesTheFilterThatPredictsItBest) {
    using enum PixelFormat;
    unsigned seed = 200;
    for (const PixelFormat format : {Gray, GrayAlpha, RGB, RGBA}) {
        for (const Filter wanted :
             {Filter::none, Filter::sub, Filter::up, Filter::average, Filter::paeth}) {
            SCOPED_TRACE(::testing::Message() << "format " << static_cast<int>(format) << " filter "
                                              << static_cast<int>(wanted));
            Image image(61, 2, format);
            const auto [first, second] =
                favouring(wanted, image.stride(), image.channels(), ++seed);
            std::copy(first.begin(), first.end(), image.row(0));
            std::copy(second.begin(), second.end(), image.row(1));

            Bytes filtered((image.stride() + 1) * 2);
            png::filter_image(image, filtered.data());
            // Only the second row's filter byte is checked, at offset stride + 1; the first row is
            // mostly noise under zeros and has no intended winner.
            EXPECT_EQ(filtered[image.stride() + 1], static_cast<std::uint8_t>(wanted));
            // The same image also goes through the whole encoder, so each filter is undone by both
            // decoders.
            const Bytes file = png::encode(image, PngCompression::small);
            EXPECT_EQ(decode_png(file, "filters"), image);
            EXPECT_EQ(spng_rgba(file), rgba_of(image));
        }
    }
}

TEST(PngFilters, PaletteRowsStayUnfiltered) {
    Image image = picture(40, 6, PixelFormat::Palette, false, 9);
    // Row 3 counts 0, 1, 2, 3 over and over. By the cost used above, sub would beat no filter here
    // with 57 against 60, so a writer that compared costs for palettes too would not leave this
    // row alone.
    for (int x = 0; x < 40; ++x) image.row(3)[x] = static_cast<std::uint8_t>(x % 4);  // a ramp
    Bytes filtered((image.stride() + 1) * 6);
    png::filter_image(image, filtered.data());
    for (int y = 0; y < 6; ++y) {
        // The filter byte must be 0, none, and the indices must follow it unchanged.
        EXPECT_EQ(filtered[y * (image.stride() + 1)], 0) << y;
        EXPECT_TRUE(std::equal(image.row(y), image.row(y) + image.stride(),
                               filtered.begin() + y * (image.stride() + 1) + 1));
    }
}

}  // namespace
