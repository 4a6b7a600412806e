/*
 * Folds a picture's value stream into a smaller raster, one block of rows at a time. Make fixes
 * the tile size and the buffers; Take then counts column_ through the pixels, the marker and the
 * end value of each input row, and calls FinishRow when a group of input rows fills a raster row.
 * The block buffer is reused, so the caller must use the rows a block answer announces before the
 * next Take.
 */
#include "translator/pictureraster.h"

#include <algorithm>
#include <cstring>

std::unique_ptr<PictureRaster> PictureRaster::Make(int width, int height, int limit1, int limit2, int mode,
                                                   bool serpentine) {
  if (width < 1 || height < 1 || limit1 < 1 || limit2 < 1) return nullptr;
  const long long tx = (static_cast<long long>(width) + limit1 - 1) / limit1;
  const long long ty = (static_cast<long long>(height) + limit2 - 1) / limit2;
  // One factor serves both directions, which keeps the proportions: 1001 by 600 with limits of 300
  // gives 4 and 2, so t is 4 and the raster 251 by 150, its last column covering 1 input value.
  const long long t = std::max(tx, ty);
  const long long w = (width + t - 1) / t, h = (height + t - 1) / t;
  if (w > kMaxWidth) return nullptr;
  std::unique_ptr<PictureRaster> r(new PictureRaster);
  r->inputWidth_ = width;
  r->inputHeight_ = height;
  r->tile_ = static_cast<int>(t);
  r->width_ = static_cast<int>(w);
  r->height_ = static_cast<int>(h);
  r->lastColumns_ = width % t ? static_cast<int>(width % t) : static_cast<int>(t);
  r->lastRows_ = height % t ? static_cast<int>(height % t) : static_cast<int>(t);
  r->mode_ = mode == 2 ? 2 : 1;
  r->serpentine_ = serpentine;
  r->rowsPerBlock_ = w < 10485 ? 100 : std::max(2, static_cast<int>(1048576 / w));
  r->rows_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(r->rowsPerBlock_), 0);
  if (r->mode_ == 2) r->sums_.assign(static_cast<std::size_t>(w), 0);
  return r;
}

int PictureRaster::Take(int value, int* blockRows) {
  *blockRows = 0;
  if (rasterRow_ >= height_) return 3;
  std::uint8_t* row = rows_.data() + static_cast<std::size_t>(rowsInBlock_) * static_cast<std::size_t>(width_);
  if (column_ < inputWidth_) {
    if (column_ == 0 && rowInGroup_ == 0) {
      // The buffer may still hold a row of the previous block, and the largest-value comparison
      // needs a start of 0.
      std::memset(row, 0, static_cast<std::size_t>(width_));
      std::fill(sums_.begin(), sums_.end(), 0.0);
    }
    // A right-to-left row of a serpentine picture starts at its last column.
    const bool back = serpentine_ && (inputRow_ & 1);
    const int x = back ? inputWidth_ - 1 - column_ : column_;
    const int c = x / tile_;
    // Going back over a width of 10 with tiles of 4, pixels begin at x = 9, 7 and 3.
    const bool begins = back ? (x == inputWidth_ - 1 || (x + 1) % tile_ == 0) : x % tile_ == 0;
    const std::uint8_t v = static_cast<std::uint8_t>(value & 0xFF);
    if (mode_ == 2) sums_[static_cast<std::size_t>(c)] += v;
    else if (v > row[c]) row[c] = v;
    ++column_;
    return begins ? 0 : -2;
  }
  if (column_ == inputWidth_) {
    marker_ = value;
    ++column_;
    return -3;
  }
  column_ = 0;
  ++inputRow_;
  const int answer = (value & 0xFF) == 255 && marker_ == 0 ? 1 : -1;
  const int groupRows = rasterRow_ == height_ - 1 ? lastRows_ : tile_;
  if (++rowInGroup_ < groupRows) return answer;
  // Must come before rasterRow_ and rowsInBlock_ move on, since FinishRow finds its row and tile
  // height from them.
  FinishRow();
  rowInGroup_ = 0;
  ++rasterRow_;
  if (++rowsInBlock_ == rowsPerBlock_ || rasterRow_ == height_) {
    *blockRows = rowsInBlock_;
    rowsInBlock_ = 0;
    return rasterRow_ < height_ ? 2 : 3;
  }
  return answer == 1 ? 4 : answer;
}

// Mode 2: each pixel the rounded mean of the values its tile received.
void PictureRaster::FinishRow() {
  if (mode_ != 2) return;
  std::uint8_t* row = rows_.data() + static_cast<std::size_t>(rowsInBlock_) * static_cast<std::size_t>(width_);
  const double rows = rasterRow_ == height_ - 1 ? lastRows_ : tile_;
  for (int c = 0; c < width_; ++c) {
    const double n = (c == width_ - 1 ? lastColumns_ : tile_) * rows;
    const double mean = sums_[static_cast<std::size_t>(c)] / n + 0.5;
    row[c] = static_cast<std::uint8_t>(mean >= 255 ? 255 : mean);
  }
}
