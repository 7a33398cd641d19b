// JPEG and PNG decoding: the sample library's swatches and textures, the colour spaces the JPEG
// writers produce, and damaged data.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "PeFile.h"
#include "Picture.h"

namespace {

// A pixel is packed as 0xAARRGGBB: 0xFFC8285A gives 200 at shift 16, 40 at shift 8 and 90 at shift
// 0.
int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

// The tolerance covers the colour channels only; alpha must be exactly 255, so a transparent pixel
// fails even with the right colour.
void ExpectNear(uint32_t argb, int r, int g, int b, int tolerance, const std::string& what) {
  EXPECT_NEAR(Channel(argb, 16), r, tolerance) << what;
  EXPECT_NEAR(Channel(argb, 8), g, tolerance) << what;
  EXPECT_NEAR(Channel(argb, 0), b, tolerance) << what;
  EXPECT_EQ(Channel(argb, 24), 255) << what;
}

// A flat 16 x 8 JPEG in the given colour space; components holds one pixel's samples.
std::string EncodeJpeg(J_COLOR_SPACE space, const std::vector<JSAMPLE>& components) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // Given a null buffer, libjpeg allocates the output itself. Both variables hold the final result
  // only after jpeg_finish_compress, and the buffer must be released with free.
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = 16;
  cinfo.image_height = 8;
  cinfo.input_components = static_cast<int>(components.size());
  cinfo.in_color_space = space;
  // The defaults depend on in_color_space, so that must be set first; they also reset the quality,
  // so jpeg_set_quality has to follow.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row;
  // One row serves for all 8 scanlines; an RGB colour fills 16 * 3 = 48 bytes of it, a CMYK one
  // 64.
  for (int x = 0; x < 16; ++x) row.insert(row.end(), components.begin(), components.end());
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string bytes(reinterpret_cast<char*>(out), size);
  std::free(out);
  return bytes;
}

TEST(Picture, JpegColourSpaces) {
  const struct {
    const char* name;
    J_COLOR_SPACE space;
    std::vector<JSAMPLE> samples;
    int r, g, b;
  } cases[] = {
      {"rgb", JCS_RGB, {200, 40, 90}, 200, 40, 90},
      {"grey", JCS_GRAYSCALE, {120}, 120, 120, 120},
      // Inverted CMYK: no cyan, full magenta, half yellow, no black.
      {"cmyk", JCS_CMYK, {255, 0, 128, 255}, 255, 0, 128},
  };
  for (const auto& c : cases) {
    auto result = plat::DecodeJpeg(EncodeJpeg(c.space, c.samples));
    ASSERT_TRUE(result.image) << c.name << ": " << result.error;
    EXPECT_EQ(result.image->width, 16);
    EXPECT_EQ(result.image->height, 8);
    // Lossy coding shifts the samples slightly, hence the tolerance of 4. For inverted CMYK a
    // channel is its ink sample times black over 255, so blue is 128 * 255 / 255 = 128.
    ExpectNear(result.image->Pixel(7, 3), c.r, c.g, c.b, 4, c.name);
  }
}

TEST(Picture, SampleLibraryPictures) {
  plat::PeFile gm;
  ASSERT_TRUE(gm.Open(MIVO_SAMPLE_GM_DLL));
  // Siam is 1C1CA0 (BBGGRR): its swatch's rim is the colour darkened to 55 %.
  auto siam = plat::DecodeJpeg(gm.RawData("JpgImage_3").value_or(""));
  ASSERT_TRUE(siam.image) << siam.error;
  EXPECT_EQ(siam.image->width, 48);
  // Red is 160 * 55 / 100 = 88; green and blue are 28 * 55 / 100 = 15 in integer arithmetic.
  ExpectNear(siam.image->Pixel(0, 0), 0xA0 * 55 / 100, 0x1C * 55 / 100, 0x1C * 55 / 100, 12, "rim");

  // A missing resource becomes empty data, so it surfaces as a decoder error in the assertion that
  // follows.
  auto denim = plat::DecodePng(gm.RawData("PngTexture_Denim").value_or(""));
  ASSERT_TRUE(denim.image) << denim.error;
  EXPECT_EQ(denim.image->width, 64);
  EXPECT_EQ(denim.image->height, 48);
  auto shirt = plat::DecodePng(gm.RawData("PngModel_TShirt").value_or(""));
  ASSERT_TRUE(shirt.image) << shirt.error;
  EXPECT_EQ(shirt.image->width, 90);
  EXPECT_EQ(shirt.image->height, 100);
  // PNG is lossless, so no tolerance is needed here.
  ExpectNear(shirt.image->Pixel(0, 0), 255, 255, 255, 0, "white ground");
  EXPECT_EQ(Channel(shirt.image->Pixel(45, 60), 16), 80) << "filled body";
}

TEST(Picture, RefusesDamagedOrOversizedData) {
  plat::PeFile gm;
  ASSERT_TRUE(gm.Open(MIVO_SAMPLE_GM_DLL));
  const std::string jpeg = gm.RawData("JpgImage_1").value_or("");
  const std::string png = gm.RawData("PngTexture_Canvas").value_or("");
  // With empty input the cut and oversized cases below would be refused for the wrong reason and
  // prove nothing.
  ASSERT_FALSE(jpeg.empty());
  ASSERT_FALSE(png.empty());
  // Each refusal must give no image and a message. The limit 48 * 48 - 1 = 2303 is one pixel short
  // of a 48 x 48 picture, which tests the boundary itself.
  const struct {
    const char* name;
    plat::PictureResult result;
  } failures[] = {
      {"empty jpeg", plat::DecodeJpeg("")},
      {"text as jpeg", plat::DecodeJpeg(std::string(100, 'x'))},
      {"jpeg cut in its header", plat::DecodeJpeg(jpeg.substr(0, 20))},
      {"jpeg above the pixel limit", plat::DecodeJpeg(jpeg, 48 * 48 - 1)},
      {"png as jpeg", plat::DecodeJpeg(png)},
      {"empty png", plat::DecodePng("")},
      {"jpeg as png", plat::DecodePng(jpeg)},
      {"png cut in its data", plat::DecodePng(png.substr(0, png.size() / 2))},
      {"png above the pixel limit", plat::DecodePng(png, 48 * 48 - 1)},
      {"missing file", plat::LoadJpegFile("c:\\Mivo\\nowhere\\none.jpg")},
  };
  for (const auto& f : failures) {
    EXPECT_FALSE(f.result.image) << f.name;
    EXPECT_FALSE(f.result.error.empty()) << f.name;
  }
  // A JPEG cut in its scan still shows the part that is there.
  auto cut = plat::DecodeJpeg(jpeg.substr(0, jpeg.size() * 2 / 3));
  // Unlike the halved PNG above, two thirds of a JPEG count as a success, and the image keeps its
  // full width.
  ASSERT_TRUE(cut.image) << cut.error;
  EXPECT_EQ(cut.image->width, 48);
}

}  // namespace
