// The full-size viewer draws a picture in square tiles of the zoomed picture, each drawn once
// over a checkerboard and kept in a small cache while the zoom stays. No toolkit here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "image/image.h"

namespace kestrune {

inline constexpr int viewer_tile_size = 256;
// Side of a checkerboard square in canvas pixels, and the squares' two greys.
inline constexpr int checker_square = 8;
inline constexpr std::uint8_t checker_light = 255;
inline constexpr std::uint8_t checker_dark = 204;

// The checkerboard's grey at pixel (x, y) of the zoomed picture.
inline std::uint8_t checker_at(int x, int y) {
    return ((x / checker_square + y / checker_square) & 1) ? checker_dark : checker_light;
}

// A picture ready to be drawn at any zoom: the picture itself for zooms from 100 % up, and
// halvings of it (made the first time a zoom needs them) for smaller zooms, so that a canvas
// pixel never averages more than a few picture pixels. The picture must be RGBA.
class ZoomedPicture {
  public:
    explicit ZoomedPicture(std::shared_ptr<const Image> rgba);

    int width() const { return base_->width(); }
    int height() const { return base_->height(); }

    // The box [left, left + width) x [top, top + height) of the picture zoomed by `scale`,
    // laid over the checkerboard: 3 bytes a pixel, rows packed, into `out`. Zooming in repeats
    // pixels; zooming out averages the picture pixels that fall into a canvas pixel, weighted
    // by their alpha. The box must lie inside the zoomed picture.
    void render(double scale, int left, int top, int width, int height, std::uint8_t* out);

    // How many halvings have been made so far.
    std::size_t halvings() const { return halves_.size(); }

  private:
    // The picture halved `times` times (premultiplied alpha); 0 is the picture itself.
    const Image& halved(int times);

    std::shared_ptr<const Image> base_;
    std::vector<Image> halves_;
};

struct TileKey {
    int x = 0;  // column and row of the tile in the zoomed picture
    int y = 0;
    bool operator==(const TileKey&) const = default;
};

// The tiles drawn for one zoom, the least recently used going first once `capacity` is reached.
template <class Tile>
class TileCache {
  public:
    explicit TileCache(std::size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

    // The tile, now the most recently used; nullptr when it is not held.
    Tile* find(TileKey key) {
        const auto it = index_.find(hash(key));
        if (it == index_.end()) return nullptr;
        items_.splice(items_.begin(), items_, it->second);
        return &it->second->second;
    }
    Tile& insert(TileKey key, Tile tile) {
        if (Tile* held = find(key)) {
            *held = std::move(tile);
            return *held;
        }
        items_.emplace_front(key, std::move(tile));
        index_[hash(key)] = items_.begin();
        trim();
        return items_.front().second;
    }
    void clear() {
        items_.clear();
        index_.clear();
    }
    void set_capacity(std::size_t capacity) {
        capacity_ = capacity < 1 ? 1 : capacity;
        trim();
    }
    std::size_t size() const { return items_.size(); }
    std::size_t capacity() const { return capacity_; }

  private:
    static std::uint64_t hash(TileKey key) {
        return (std::uint64_t{static_cast<std::uint32_t>(key.x)} << 32) |
               static_cast<std::uint32_t>(key.y);
    }
    void trim() {
        while (items_.size() > capacity_) {
            index_.erase(hash(items_.back().first));
            items_.pop_back();
        }
    }

    std::size_t capacity_;
    std::list<std::pair<TileKey, Tile>> items_;
    std::unordered_map<std::uint64_t, typename std::list<std::pair<TileKey, Tile>>::iterator>
        index_;
};

}  // namespace kestrune
