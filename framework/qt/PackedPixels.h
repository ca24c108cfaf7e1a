#pragma once
// Private to the framework: a picture's pixels compressed without loss (zstd, fastest level), the
// form in which a recording keeps its frames. A 1920 by 1080 frame of desktop content packs into
// a few dozen to a few hundred kilobytes, in a few milliseconds, and comes back bit for bit.
//
// The rows are packed in bands (bandRows), each on its own, so that the bands of one picture can be
// unpacked on several threads at once, each without the others.
//
// Immutable once made: any thread may read one, and pictures that show the same pixels share one.

#include <QImage>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace fw::detail {

class PackedPixels {
 public:
  // Packs the image's pixels; throws std::bad_alloc when memory is short.
  explicit PackedPixels(const QImage& image);
  ~PackedPixels();
  PackedPixels(const PackedPixels&) = delete;
  PackedPixels& operator=(const PackedPixels&) = delete;

  // The rows of each band of a picture of that size and depth (the last band may have fewer): about
  // a quarter of a megabyte of pixels, and at least sixteen bands for a picture of sixteen rows or
  // more.
  static int bandRows(QSize size, int depth);

  QSize size() const { return size_; }
  QImage::Format format() const { return format_; }
  // The memory the packed pixels hold.
  std::size_t bytes() const { return bytes_; }

  // The pixels again, in a new image; null when memory is short.
  QImage unpack() const;

  // The rows from `firstRow` on, `rows` of them, a band at a time: `band` gets the first row's
  // index, the number of rows and their bytes (each row `rowBytes` long, one after the other), in
  // order from the top. False when the packed data is damaged or the rows lie outside the picture.
  using Band = std::function<void(int firstRow, int rows, const uchar* bits, std::size_t rowBytes)>;
  bool unpackRows(int firstRow, int rows, const Band& band) const;

  // Whether those rows are known to hold the same pixels in both without unpacking them: both
  // pictures are of one size and format and the bands that hold the rows packed into the same
  // bytes. False says nothing.
  bool sameRows(const PackedPixels& other, int firstRow, int rows) const;

 private:
  QSize size_;
  QImage::Format format_;
  std::size_t rowBytes_;
  int bandRows_;
  std::unique_ptr<std::byte[]> data_;
  // Where each band's packed bytes start in data_, and after the last, where they end.
  std::vector<std::size_t> bandStarts_;
  std::size_t bytes_ = 0;
};

}  // namespace fw::detail
