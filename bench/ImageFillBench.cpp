// The image fill's conversion from a 4,000 x 3,000 photograph, decoded once before any run. The cost
// per node should stay flat from 500 x 500 to 2,000 x 2,000 nodes: one resampling, one pass over the
// lattice, no picture per stone. Peak memory: run one size at a time (--benchmark_filter) and read
// "peak_MB", the process's largest resident size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <string>

#include "GM2FBMPForm.h"
#include "Picture.h"
#include "PictureImage.h"

namespace {

constexpr int kPictureWidth = 4000, kPictureHeight = 3000;

// A photograph-like picture: soft gradients, shapes and fine noise, so that the JPEG decoder and the
// scaler see real work; encoded as a JPEG and decoded through the platform's picture layer.
QImage Photograph() {
  QImage img(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  for (int y = 0; y < kPictureHeight; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < kPictureWidth; ++x) {
      const int noise = static_cast<int>((x * 7919u + y * 104729u) % 23);
      line[x] = qRgb((x * 255 / kPictureWidth + noise) % 256, (y * 255 / kPictureHeight + noise) % 256,
                     (128 + static_cast<int>(100 * std::sin(x * 0.003 + y * 0.002))) % 256);
    }
  }
  QPainter p(&img);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 200, 40));
  p.drawEllipse(QPoint(3000, 700), 400, 400);
  p.setBrush(QColor(40, 110, 40));
  p.drawEllipse(QRect(-1000, 1800, 6000, 3000));
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(90);
  if (!writer.write(img)) std::abort();
  plat::PictureResult decoded =
      plat::DecodeJpeg(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  if (!decoded.image) std::abort();
  QImage picture = PictureImage(std::move(*decoded.image));
  picture.reinterpretAsFormat(QImage::Format_RGB32);
  return picture;
}

const QImage& Picture() {
  static const QImage picture = Photograph();
  return picture;
}

// Eight chosen stones of 1 mm: a step of 1 mm with no gaps, so an N x N mm frame is N x N nodes.
TFilterStones Chooser() {
  TFilterStones f;
  for (int i = 0; i < 8; ++i)
    f.Stone.push_back({i + 1, 1.0, 0.5, (i * 37 % 256) | (i * 91 % 256) << 8 | (i * 53 % 256) << 16});
  f.Count = 8;
  return f;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void BM_ConvertImageToStones(benchmark::State& state) {
  const QImage& picture = Picture();
  const TFilterStones chooser = Chooser();
  TImageFillParams params;
  params.dx = params.dy = 0;
  params.TrueWidth = params.TrueHeight = static_cast<double>(state.range(0));
  params.StoneMode = static_cast<int32_t>(state.range(1));
  params.UseTransparentColor = true;
  params.TransparentColor = 0x808080;
  TAllStonesToDraw result;
  for (auto _ : state) {
    if (ConvertImageToStones(picture, params, chooser, false, result) != TImageFillStatus::Done)
      state.SkipWithError("not converted");
    benchmark::DoNotOptimize(result.Stone.data());
  }
  const double nodes = static_cast<double>(result.count);
  state.counters["nodes"] = nodes;
  state.counters["per_node"] =
      benchmark::Counter(nodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["peak_MB"] = PeakMegabytes();
  state.SetLabel(params.StoneMode == kImageFillSizes ? "sizes" : "colours");
}
BENCHMARK(BM_ConvertImageToStones)
    ->ArgsProduct({{100, 500, 2000}, {kImageFillSizes, kImageFillColours}})
    ->UseRealTime()  // the scaler runs on several threads
    ->Unit(benchmark::kMillisecond);

}  // namespace
