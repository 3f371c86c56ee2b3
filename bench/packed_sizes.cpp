// The packed-picture encoder on the demo's own pictures, against zlib level 6 over the same raw
// BGR bytes: size and time for each picture, then the totals. The pictures are the PNG sources
// the demo's generators write into the build (games/demo-assets); another folder may be given
// as the first argument.
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/bitmap.h"
#include "base/png_io.h"
#include "bench_report.h"
#include "formats/packed_picture.h"
#include "formats/packed_picture_encoder.h"

namespace fs = std::filesystem;

namespace zorvel {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// compressBound gives the worst-case length, so compress2 has room even for data that does not
// shrink. size goes in as the capacity of out and comes back as the length written. A failed call
// returns 0.
size_t zlibSize(const Bitmap& b) {
  uLongf size = compressBound(uLong(b.byteSize()));
  std::vector<Bytef> out(size);
  if (compress2(out.data(), &size, b.data(), uLong(b.byteSize()), 6) != Z_OK) return 0;
  return size;
}

// The best of a few timed repetitions, so that one descheduling does not decide the figure.
template <class F>
double bestSeconds(F&& f, int repetitions) {
  // Larger than any real timing, so the first repetition replaces it.
  double best = 1e30;
  for (int k = 0; k < repetitions; ++k) {
    const auto t = Clock::now();
    f();
    best = std::min(best, secondsSince(t));
  }
  return best;
}

}  // namespace
}  // namespace zorvel

int main(int argc, char** argv) {
  using namespace zorvel;
  // Options meant for the benchmark programs (--benchmark_…) are passed over.
  fs::path folder = fs::path(argv[0]).parent_path() / ".." / "games" / "demo-assets";
  // The last argument without a leading dash wins. An option's value has to be joined to it with
  // =, since a separate word would be taken for the folder.
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-') folder = argv[i];
  std::vector<fs::path> files;
  // The iterator's constructor throws on a folder that does not exist; with this test a missing
  // folder leaves the list empty and ends in the message below.
  if (fs::is_directory(folder))
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.path().extension() == ".png") files.push_back(e.path());
  // Directory iteration has no fixed order; sorting keeps the table's rows in the same order from
  // run to run.
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::printf("no PNG pictures under %s (build the demo first)\n", folder.c_str());
    return 1;
  }
  const int repetitions = 3;
  std::printf("Packed pictures of %s against zlib level 6 of the raw BGR bytes\n", folder.c_str());
  std::printf("%-22s %9s %9s %9s %6s %8s %8s %6s  %s\n", "picture", "size", "packed", "zlib-6",
              "ratio", "pack ms", "zlib ms", "time×", "stages");
  size_t totalPacked = 0, totalZlib = 0, larger = 0;
  double totalPackTime = 0, totalZlibTime = 0, worstRatio = 0, worstTime = 0;
  for (const fs::path& file : files) {
    // A file that cannot be read gets no row and adds nothing to the totals.
    const auto picture = readPng(file);
    if (!picture) continue;
    Bytes packed;
    // The lambda assigns to packed by reference, so after the timing it holds the last
    // repetition's result and the size needs no extra encode.
    const double packTime =
        bestSeconds([&] { packed = encodePackedPicture(*picture).value_or(Bytes{}); }, repetitions);
    size_t z = 0;
    const double zlibTime = bestSeconds([&] { z = zlibSize(*picture); }, repetitions);
    // The stages are read back from the encoded header, which shows what the encoder chose for
    // this picture.
    const auto header = parsePackedPictureHeader(packed);
    std::string stages = "LZ";
    if (header && header->hasRunStage()) stages += "+run";
    if (header && header->hasDeltaStage()) stages += "+delta";
    const double ratio = double(packed.size()) / double(z);
    const std::string size =
        std::to_string(picture->width()) + "x" + std::to_string(picture->height());
    std::printf("%-22s %9s %9zu %9zu %6.3f %8.1f %8.1f %6.2f  %s\n",
                fs::relative(file, folder).c_str(), size.c_str(), packed.size(), z, ratio,
                packTime * 1e3, zlibTime * 1e3, packTime / zlibTime, stages.c_str());
    totalPacked += packed.size();
    totalZlib += z;
    totalPackTime += packTime;
    totalZlibTime += zlibTime;
    // The totals can hide one bad picture, so the extremes are kept apart: sizes 10 / 20 and 300 /
    // 200 give 310 / 220 = 1.41 overall, but 1.50 here.
    worstRatio = std::max(worstRatio, ratio);
    worstTime = std::max(worstTime, packTime / zlibTime);
    if (packed.size() > z) ++larger;
  }
  std::printf("%-22s %9s %9zu %9zu %6.3f %8.1f %8.1f %6.2f\n", "all", "", totalPacked, totalZlib,
              double(totalPacked) / double(totalZlib), totalPackTime * 1e3, totalZlibTime * 1e3,
              totalPackTime / totalZlibTime);
  std::printf("pictures larger than zlib -6: %zu\n\n", larger);
  // The goal is only text in the printed line; missing it does not change the exit code.
  printRatioLine("largest demo picture, packed / zlib -6 size", worstRatio, "<= 1");
  printRatioLine("all demo pictures, packed / zlib -6 size",
                 double(totalPacked) / double(totalZlib), "<= 1");
  printRatioLine("all demo pictures, pack / zlib -6 time", totalPackTime / totalZlibTime, "<= 4");
  printRatioLine("slowest demo picture, pack / zlib -6 time", worstTime, "<= 4");
  return 0;
}
