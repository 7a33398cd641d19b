// Build step of the sample resource library: reads the catalogue description and writes the
// resource script fragment (string table and raw-data entries) with the pictures it names: a JPEG
// swatch per colour, a PNG per texture, and a PNG preview drawn from each apparel model's document.
//
//   MakeSampleLibrary <catalogue.txt> <models folder> <output folder>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// After <cstdio>: the JPEG header uses FILE without including it.
#include <jpeglib.h>
#include <png.h>

namespace {

struct Series { int id; std::string name; };
struct Size { int id; std::string name; int hundredths; };
struct Color { int id; std::string name; std::string bbggrr; std::string picture; int use; };
struct Texture { int id; std::string name; std::string picture; std::string pattern; int w, h; };
struct Model { int id; std::string name; std::string preview; std::string document; std::string file; };

struct Catalogue {
  std::vector<Series> series;
  std::vector<Size> sizes;
  std::vector<Color> colors;
  std::vector<Texture> textures;
  std::vector<Model> models;
};

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

std::vector<std::string> Fields(const std::string& line, int lineNo) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') { ++i; continue; }
    std::string f;
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) Fail("line " + std::to_string(lineNo) + ": unterminated text");
      f = line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') f += line[i++];
    }
    out.push_back(f);
  }
  return out;
}

Catalogue ReadCatalogue(const std::string& path) {
  std::ifstream in(path);
  if (!in) Fail("cannot read " + path);
  Catalogue c;
  std::string line;
  for (int no = 1; std::getline(in, line); ++no) {
    auto f = Fields(line, no);
    if (f.empty() || f[0][0] == '#') continue;
    auto need = [&](size_t n) {
      if (f.size() != n) Fail("line " + std::to_string(no) + ": expected " + std::to_string(n) + " fields");
    };
    if (f[0] == "series") { need(3); c.series.push_back({std::stoi(f[1]), f[2]}); }
    else if (f[0] == "size") { need(4); c.sizes.push_back({std::stoi(f[1]), f[2], std::stoi(f[3])}); }
    else if (f[0] == "color") { need(6); c.colors.push_back({std::stoi(f[1]), f[2], f[3], f[4], std::stoi(f[5])}); }
    else if (f[0] == "texture") { need(7); c.textures.push_back({std::stoi(f[1]), f[2], f[3], f[4], std::stoi(f[5]), std::stoi(f[6])}); }
    else if (f[0] == "model") { need(6); c.models.push_back({std::stoi(f[1]), f[2], f[3], f[4], f[5]}); }
    else Fail("line " + std::to_string(no) + ": unknown record " + f[0]);
  }
  return c;
}

// RGB pixels, row by row.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  Picture(int width, int height) : w(width), h(height), rgb(size_t(width) * height * 3) {}
  void Set(int x, int y, double r, double g, double b) {
    auto clamp = [](double v) { return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v)))); };
    uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
    p[0] = clamp(r), p[1] = clamp(g), p[2] = clamp(b);
  }
};

void WriteJpeg(const Picture& pic, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) Fail("cannot write " + path);
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = static_cast<JDIMENSION>(pic.w);
  cinfo.image_height = static_cast<JDIMENSION>(pic.h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 85, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&pic.rgb[size_t(cinfo.next_scanline) * pic.w * 3]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(f);
}

void WritePng(const Picture& pic, const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pic.w);
  image.height = static_cast<png_uint_32>(pic.h);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path.c_str(), 0, pic.rgb.data(), 0, nullptr))
    Fail("cannot write " + path + ": " + image.message);
}

// A faceted round stone on a darker ground of the colour itself.
Picture Swatch(const std::string& bbggrr) {
  const unsigned v = std::stoul(bbggrr, nullptr, 16);
  const double r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
  const int n = 48;
  Picture pic(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double dx = (x + 0.5 - n / 2.0) / (n / 2.0), dy = (y + 0.5 - n / 2.0) / (n / 2.0);
      const double d = std::sqrt(dx * dx + dy * dy);
      double k;
      if (d > 0.92) {
        k = 0.55;
      } else {
        const double facet = 0.08 * std::cos(8 * std::atan2(dy, dx));
        k = 0.8 + 0.35 * (1 - d) + facet;
      }
      const double shine = d <= 0.92 ? 255 * std::exp(-((dx + 0.35) * (dx + 0.35) + (dy + 0.35) * (dy + 0.35)) / 0.03) : 0;
      pic.Set(x, y, r * k + shine, g * k + shine, b * k + shine);
    }
  return pic;
}

Picture TexturePicture(const Texture& t) {
  Picture pic(t.w, t.h);
  uint32_t seed = static_cast<uint32_t>(t.id) * 2654435761u;
  auto noise = [&seed] {
    seed = seed * 0x08088405u + 1;
    return (seed >> 8) / double(1 << 24);
  };
  for (int y = 0; y < t.h; ++y)
    for (int x = 0; x < t.w; ++x) {
      const double n = noise();
      if (t.pattern == "twill") {
        const double line = ((x + y) % 4 < 2) ? 1.0 : 0.82;
        pic.Set(x, y, (60 + 20 * n) * line, (85 + 20 * n) * line, (140 + 25 * n) * line);
      } else if (t.pattern == "grain") {
        const double k = 0.85 + 0.15 * std::sin(x * 0.9 + std::sin(y * 0.7) * 2) + 0.1 * n;
        pic.Set(x, y, 120 * k, 72 * k, 40 * k);
      } else {
        const bool over = ((x / 4) + (y / 4)) % 2 == 0;
        const double k = (over ? 1.0 : 0.9) - 0.06 * ((over ? y : x) % 4 == 0) + 0.06 * n;
        pic.Set(x, y, 215 * k, 200 * k, 165 * k);
      }
    }
  return pic;
}

using Polygon = std::vector<std::pair<double, double>>;

// The outlines of a model document (moveto, lineto and curveto of the document's path operators),
// with curves flattened.
std::vector<Polygon> ReadOutlines(const std::string& path) {
  std::ifstream in(path);
  if (!in) Fail("cannot read " + path);
  std::vector<Polygon> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '%') continue;
    std::istringstream s(line);
    std::vector<double> nums;
    std::string tok;
    while (s >> tok) {
      char* end = nullptr;
      double v = std::strtod(tok.c_str(), &end);
      if (end && *end == '\0') { nums.push_back(v); continue; }
      if ((tok == "m") && nums.size() >= 2) {
        out.push_back({{nums[0], nums[1]}});
      } else if ((tok == "L" || tok == "l") && nums.size() >= 2 && !out.empty()) {
        out.back().push_back({nums[0], nums[1]});
      } else if ((tok == "c" || tok == "C") && nums.size() >= 6 && !out.empty()) {
        auto [x0, y0] = out.back().back();
        for (int i = 1; i <= 16; ++i) {
          const double t = i / 16.0, u = 1 - t;
          out.back().push_back({u * u * u * x0 + 3 * u * u * t * nums[0] + 3 * u * t * t * nums[2] + t * t * t * nums[4],
                                u * u * u * y0 + 3 * u * u * t * nums[1] + 3 * u * t * t * nums[3] + t * t * t * nums[5]});
        }
      }
      nums.clear();
    }
  }
  return out;
}

// The model's outlines filled (even-odd, 4 x 4 samples a pixel), fitted into the preview size.
Picture Preview(const std::vector<Polygon>& outlines) {
  const int w = 90, h = 100, margin = 6;
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const auto& p : outlines)
    for (auto [x, y] : p) minX = std::fmin(minX, x), maxX = std::fmax(maxX, x), minY = std::fmin(minY, y), maxY = std::fmax(maxY, y);
  if (outlines.empty()) Fail("model document without outlines");
  const double scale = std::fmin((w - 2 * margin) / (maxX - minX), (h - 2 * margin) / (maxY - minY));
  const double offX = (w - (maxX - minX) * scale) / 2, offY = (h - (maxY - minY) * scale) / 2;
  auto inside = [&](double px, double py) {
    bool in = false;
    for (const auto& p : outlines)
      for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const double xi = offX + (p[i].first - minX) * scale, yi = h - (offY + (p[i].second - minY) * scale);
        const double xj = offX + (p[j].first - minX) * scale, yj = h - (offY + (p[j].second - minY) * scale);
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
      }
    return in;
  };
  Picture pic(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
      const double k = hits / 16.0;
      pic.Set(x, y, 255 - k * 175, 255 - k * 165, 255 - k * 120);
    }
  return pic;
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

void WriteScript(const Catalogue& c, const std::string& modelsDir, const std::string& outDir) {
  std::ofstream rc(outDir + "/catalogue.rc");
  rc << "// Generated from the catalogue description; do not edit.\n\nSTRINGTABLE\nBEGIN\n";
  auto str = [&rc](int id, const std::string& text) { rc << "  " << id << ", " << Quoted(text) << "\n"; };
  auto num = [&str](int id, int v) { str(id, std::to_string(v)); };
  num(31000, int(c.series.size()));
  for (size_t i = 0; i < c.series.size(); ++i) str(31001 + int(i), c.series[i].name), num(32001 + int(i), c.series[i].id);
  num(21000, int(c.sizes.size()));
  for (size_t i = 0; i < c.sizes.size(); ++i) {
    str(21001 + int(i), c.sizes[i].name);
    num(22001 + int(i), c.sizes[i].hundredths);
    num(23001 + int(i), c.sizes[i].id);
  }
  num(11000, int(c.colors.size()));
  for (size_t i = 0; i < c.colors.size(); ++i) {
    const Color& k = c.colors[i];
    str(11001 + int(i), k.name);
    str(12001 + int(i), k.picture);
    num(13001 + int(i), k.id);
    str(14001 + int(i), k.bbggrr);
    num(15001 + int(i), k.use);
  }
  num(41000, int(c.textures.size()));
  for (size_t i = 0; i < c.textures.size(); ++i) {
    str(41001 + int(i), c.textures[i].name);
    str(42001 + int(i), c.textures[i].picture);
    num(43001 + int(i), c.textures[i].id);
  }
  num(51000, int(c.models.size()));
  for (size_t i = 0; i < c.models.size(); ++i) {
    const Model& m = c.models[i];
    str(51001 + int(i), m.name);
    str(52001 + int(i), m.preview);
    num(53001 + int(i), m.id);
    str(54001 + int(i), m.document);
  }
  rc << "END\n\n";
  auto data = [&rc](const std::string& name, const std::string& file) { rc << name << " RCDATA " << Quoted(file) << "\n"; };
  for (const Color& k : c.colors) {
    const std::string file = outDir + "/" + k.picture + ".jpg";
    WriteJpeg(Swatch(k.bbggrr), file);
    data(k.picture, file);
  }
  for (const Texture& t : c.textures) {
    const std::string file = outDir + "/" + t.picture + ".png";
    WritePng(TexturePicture(t), file);
    data(t.picture, file);
  }
  for (const Model& m : c.models) {
    const std::string document = modelsDir + "/" + m.file;
    const std::string file = outDir + "/" + m.preview + ".png";
    WritePng(Preview(ReadOutlines(document)), file);
    data(m.preview, file);
    data(m.document, document);
  }
  if (!rc) Fail("cannot write " + outDir + "/catalogue.rc");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: MakeSampleLibrary <catalogue.txt> <models folder> <output folder>\n";
    return 2;
  }
  try {
    WriteScript(ReadCatalogue(argv[1]), argv[2], argv[3]);
  } catch (const std::exception& e) {
    std::cerr << "MakeSampleLibrary: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
