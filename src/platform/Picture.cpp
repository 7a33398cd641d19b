#include "Picture.h"

#include <bit>
#include <csetjmp>
#include <cstdio>

// After <cstdio>: the JPEG header uses FILE without including it.
#include <jpeglib.h>
#include <png.h>

#include "FileUtil.h"
#include "Paths.h"

namespace plat {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return; jumping back to the
// decoder turns them into an error result instead of ending the process.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void JpegQuiet(j_common_ptr, int) {}

uint32_t Argb(unsigned r, unsigned g, unsigned b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// Everything that owns memory lives outside the function that calls setjmp, so a jump back skips no
// destructor.
bool DecodeJpegInto(jpeg_decompress_struct& cinfo, JpegError& err, std::string_view bytes,
                    int64_t maxPixels, Image& image, std::vector<JSAMPLE>& row, std::string& error) {
  if (setjmp(err.jump)) {
    error = err.message;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  if (int64_t(cinfo.image_width) * cinfo.image_height > maxPixels) {
    error = "picture too large";
    return false;
  }
  jpeg_start_decompress(&cinfo);
  const int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
  const int comps = cinfo.output_components;
  if (int64_t(w) * h > maxPixels || comps != (cmyk ? 4 : 3)) {
    error = "unsupported picture";
    return false;
  }
  image.width = w;
  image.height = h;
  image.pixels.assign(static_cast<size_t>(w) * h, 0xFFFFFFFFu);
  row.resize(static_cast<size_t>(w) * comps);
  while (cinfo.output_scanline < cinfo.output_height) {
    const size_t y = cinfo.output_scanline;
    JSAMPROW rows[1] = {row.data()};
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
    uint32_t* out = &image.pixels[y * w];
    for (int x = 0; x < w; ++x) {
      const JSAMPLE* p = &row[static_cast<size_t>(x) * comps];
      if (cmyk) {
        // Stored inverted, as the common writers do: each channel already holds 255 - ink.
        const unsigned k = p[3];
        out[x] = Argb(p[0] * k / 255, p[1] * k / 255, p[2] * k / 255);
      } else {
        out[x] = Argb(p[0], p[1], p[2]);
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

PictureResult DecodeJpeg(std::string_view bytes, int64_t maxPixels) {
  PictureResult result;
  if (bytes.empty()) {
    result.error = "empty picture";
    return result;
  }
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.emit_message = JpegQuiet;  // warnings (a short file, say): decode what is there
  Image image;
  std::vector<JSAMPLE> row;
  std::string error;
  const bool ok = DecodeJpegInto(cinfo, err, bytes, maxPixels, image, row, error);
  jpeg_destroy_decompress(&cinfo);
  if (ok) result.image = std::move(image);
  else result.error = error.empty() ? "unreadable picture" : error;
  return result;
}

PictureResult DecodePng(std::string_view bytes, int64_t maxPixels) {
  PictureResult result;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    result.error = png.message;
    return result;
  }
  if (int64_t(png.width) * png.height > maxPixels) {
    png_image_free(&png);
    result.error = "picture too large";
    return result;
  }
  // BGRA bytes are 0xAARRGGBB words on a little-endian machine.
  static_assert(std::endian::native == std::endian::little);
  png.format = PNG_FORMAT_BGRA;
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(static_cast<size_t>(png.width) * png.height);
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    result.error = png.message;
    png_image_free(&png);
    return result;
  }
  png_image_free(&png);
  result.image = std::move(image);
  return result;
}

PictureResult LoadJpegFile(std::string_view path, int64_t maxPixels) {
  std::string bytes;
  if (!ReadWholeFile(MapPath(path), bytes)) return {std::nullopt, "cannot read the file"};
  return DecodeJpeg(bytes, maxPixels);
}

}  // namespace plat
