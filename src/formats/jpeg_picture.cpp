#include "formats/jpeg_picture.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "base/log.h"

namespace zorvel {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return. It returns to the
// decoder through longjmp rather than by throwing: an exception would have to unwind through
// libjpeg's C frames, which are not built for it, while longjmp is what the library is designed
// for. The jump lands in runDecoder, and it is only safe because no object with a destructor is
// alive in that function (or in libjpeg's frames in between).
struct ErrorState {
  jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool endOfData;
};

// Progressive streams may hold any number of scans, and each one is a pass over the whole
// picture; real pictures use a dozen or so.
constexpr int kMaxScans = 500;
constexpr const char* kEndsEarly = "data ends before the picture is complete";
// libjpeg's own working memory (the progressive coefficient buffer is the large part).
constexpr long kMaxDecoderMemory = 512L << 20;

void failJump(j_common_ptr cinfo, const char* reason) {
  auto* state = reinterpret_cast<ErrorState*>(cinfo->err);
  std::snprintf(state->message, sizeof state->message, "%s", reason);
  std::longjmp(state->jump, 1);
}

extern "C" void onError(j_common_ptr cinfo) {
  auto* state = reinterpret_cast<ErrorState*>(cinfo->err);
  cinfo->err->format_message(cinfo, state->message);
  std::longjmp(state->jump, 1);
}

// Warnings (level −1) are corrupt-data reports after which libjpeg carries on; the end of the
// data coming early is one of them, and is treated as a failure afterwards.
extern "C" void onMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  auto* state = reinterpret_cast<ErrorState*>(cinfo->err);
  if (cinfo->err->msg_code == JWRN_JPEG_EOF) state->endOfData = true;
  if (logLevel() >= LogLevel::Debug) {
    char text[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, text);
    logDebug("JPEG picture: ", text);
  }
}

extern "C" void onProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
    failJump(cinfo, "too many scans");
}

// Runs libjpeg over the data into `out`. Any failure inside the library comes back here through
// the jump, so nothing in this function may need destroying: `out` lives in the caller.
bool runDecoder(const uint8_t* data, size_t size, jpeg_decompress_struct& cinfo, ErrorState& state,
                jpeg_progress_mgr& progress, Bitmap& out) {
  if (setjmp(state.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (size_t(cinfo.image_width) * cinfo.image_height * 3 > kMaxJpegPictureBytes)
    failJump(reinterpret_cast<j_common_ptr>(&cinfo), "picture is too large");
  // Grayscale and YCbCr both convert to BGR; CMYK pictures are refused by libjpeg here.
  cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  // Data that ends early is refused anyway: stop where it ends, not after libjpeg has made up the
  // rest of a picture whose header may claim thousands of lines.
  if (state.endOfData) failJump(reinterpret_cast<j_common_ptr>(&cinfo), kEndsEarly);
  if (cinfo.output_components != 3)
    failJump(reinterpret_cast<j_common_ptr>(&cinfo), "unexpected output format");
  try {
    out.resize(int(cinfo.output_width), int(cinfo.output_height));
  } catch (...) {
    jpeg_destroy_decompress(&cinfo);
    throw;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.row(int(cinfo.output_scanline));
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
      failJump(reinterpret_cast<j_common_ptr>(&cinfo), "no scanline produced");
    if (state.endOfData) failJump(reinterpret_cast<j_common_ptr>(&cinfo), kEndsEarly);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

std::optional<Bitmap> decodeJpegPicture(ByteView data, std::string* error) {
  auto fail = [&](const char* reason) -> std::optional<Bitmap> {
    // A caller that takes the reason logs it once, naming the entry.
    if (error)
      *error = reason;
    else
      logWarn("JPEG picture not decoded: ", reason);
    return std::nullopt;
  };
  if (data.empty()) return fail("no data");

  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  ErrorState state;
  std::memset(&state, 0, sizeof state);
  cinfo.err = jpeg_std_error(&state.manager);
  state.manager.error_exit = onError;
  state.manager.emit_message = onMessage;
  jpeg_progress_mgr progress;
  std::memset(&progress, 0, sizeof progress);
  progress.progress_monitor = onProgress;

  Bitmap picture;
  if (!runDecoder(data.data(), data.size(), cinfo, state, progress, picture))
    return fail(state.message);
  if (state.endOfData) return fail(kEndsEarly);
  if (error) error->clear();
  return picture;
}

Bytes encodeJpegPicture(const Bitmap& picture, int quality, bool progressive) {
  if (picture.empty()) return {};
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = JDIMENSION(picture.width());
  c.image_height = JDIMENSION(picture.height());
  c.input_components = 3;
  c.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW rows[1] = {const_cast<uint8_t*>(picture.row(int(c.next_scanline)))};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&c);
  std::free(buffer);
  return out;
}

}  // namespace zorvel
