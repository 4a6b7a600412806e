// The raster a host is sent of a job's picture: input rows of decoded values folded into
// tiles of t by t, where t is the smallest factor that brings the picture within the
// host's two limits. Each raster pixel keeps the largest value of its tile, or (mode 2)
// their rounded mean; rows go to the host in blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class PictureRaster {
 public:
  // The widest raster row kept: a block of rows stays within about a megabyte.
  static constexpr int kMaxWidth = 1 << 16;

  // Null when the picture has no size, a limit is not above 0, or its raster would be wider
  // than kMaxWidth.
  static std::unique_ptr<PictureRaster> Make(int width, int height, int limit1, int limit2, int mode,
                                             bool serpentine);

  // One decoded value, in the order the decoders hand them: each input row's values, a
  // marker (0) and the row's end (255). Answers -2 absorbed into the current pixel, 0 a new
  // pixel begins, -3 the marker is kept; at a row's end 1 (4 when it also completes a
  // raster row), -1 when the end or its marker is not what it should be, and 2 (rows left)
  // or 3 (complete) when a block of rows is ready: *blockRows then says how many.
  int Take(int value, int* blockRows);

  const std::uint8_t* Rows() const { return rows_.data(); }
  int Tile() const { return tile_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int RowsLeft() const { return height_ - rasterRow_; }

 private:
  PictureRaster() = default;
  void FinishRow();

  int inputWidth_ = 0, inputHeight_ = 0;
  int tile_ = 1, width_ = 0, height_ = 0;
  int lastColumns_ = 1, lastRows_ = 1;  // input values of the last column and row groups
  int mode_ = 1;
  bool serpentine_ = false;
  int rowsPerBlock_ = 100;
  std::vector<std::uint8_t> rows_;
  std::vector<double> sums_;  // mode 2: the current raster row's column sums
  int column_ = 0;            // values of the current input row so far
  int inputRow_ = 0;
  int rowInGroup_ = 0;
  int rasterRow_ = 0;
  int rowsInBlock_ = 0;
  int marker_ = 0;
};
