// `zrv build`: a game directory from its source trees.
//
// Index
//   Folder kinds       the extensions each archive folder takes (extensionsOf, describeKind)
//   Source entries     one file becoming one entry: loop starts, WAV loading, encodeEntry
//   Collecting         the entries of one archive folder across the source trees
//   Writing            writeIfChanged (unchanged files keep their time), copyLoose
//   Public             archiveRule, buildGame, depfileText
#include "game_build.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "anim_build.h"
#include "base/files.h"
#include "base/png_io.h"
#include "base/sjis.h"
#include "formats/archive_writer.h"
#include "formats/game_definition.h"
#include "formats/jpeg_picture.h"
#include "formats/ogg_vorbis.h"
#include "formats/packed_picture_encoder.h"
#include "formats/script_text.h"
#include "formats/wady_encoder.h"
#include "formats/wav_file.h"
#include "script/script_store.h"

namespace zrv {

using namespace zorvel;

namespace {

// Changes A to Z only, whatever the locale. The bytes of multi-byte UTF-8 characters are all 0x80
// or above and pass through unchanged, so names with such characters stay intact.
std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

std::string asText(ByteView bytes) { return std::string(bytes.begin(), bytes.end()); }

// Where a text stops being UTF-8 (a stray byte, a cut or over-long sequence, a surrogate);
// nothing when all of it is.
std::optional<size_t> firstNonUtf8(std::string_view text) {
  // Goes from lead byte to lead byte. A failure returns the offset of the sequence's first byte,
  // even when a later byte in it is the bad one.
  for (size_t i = 0; i < text.size();) {
    const uint8_t b = uint8_t(text[i]);
    // The high bits of the lead byte give the sequence length. A continuation byte in lead
    // position (0x80 to 0xBF) and anything from 0xF8 up get 0, which is refused next.
    const size_t length = b < 0x80             ? 1
                          : (b & 0xE0) == 0xC0 ? 2
                          : (b & 0xF0) == 0xE0 ? 3
                          : (b & 0xF8) == 0xF0 ? 4
                                               : 0;
    // This also catches a sequence cut off by the end of the text, so the inner loop never reads
    // past it.
    if (length == 0 || i + length > text.size()) return i;
    // The shifted mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
    // three, 0x07 for four. E3 81 82 starts with 3, then becomes 0xC1, then 0x3042.
    uint32_t code = length == 1 ? b : b & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const uint8_t c = uint8_t(text[i + k]);
      if ((c & 0xC0) != 0x80) return i;
      code = code << 6 | (c & 0x3F);
    }
    // The smallest code point that needs each length, indexed by length. C0 80 decodes to 0, which
    // is below 0x80, so it is refused as over-long.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
    i += length;
  }
  return std::nullopt;
}

// The extensions a folder kind takes (lower case, with the dot); empty means any.
std::vector<std::string_view> extensionsOf(SourceKind kind) {
  switch (kind) {
    case SourceKind::Script:
      return {".txt"};
    case SourceKind::Packed:
      return {".png"};
    case SourceKind::Jpeg:
      return {".jpg", ".jpeg"};
    case SourceKind::Animation:
      return {};
    case SourceKind::WadyByte:
    case SourceKind::WadyBlock:
    case SourceKind::Wav:
      return {".wav"};
    case SourceKind::Ogg:
      return {".ogg"};
  }
  return {};
}

// The phrases are made to fit collectFolder's message "FOLDER takes ..., not this file", so they
// carry no article and no full stop.
std::string describeKind(SourceKind kind) {
  switch (kind) {
    case SourceKind::Script:
      return "UTF-8 scripts (NAME.txt)";
    case SourceKind::Packed:
      return "PNG pictures (NAME.png)";
    case SourceKind::Jpeg:
      return "JPEG pictures (NAME.jpg)";
    case SourceKind::Animation:
      return "animations";
    case SourceKind::WadyByte:
      return "WAV music (NAME.wav, loop start in NAME.loop)";
    case SourceKind::WadyBlock:
      return "WAV effects (NAME.wav)";
    case SourceKind::Ogg:
      return "Ogg Vorbis sounds (NAME.ogg)";
    case SourceKind::Wav:
      return "WAV sounds (NAME.wav)";
  }
  return {};
}

// One file that becomes one archive entry.
struct SourceEntry {
  fs::path file;
  fs::path loopFile;  // music only; empty when the sound loops from its start
  std::string name;   // Shift-JIS entry name
  // Filled by encodeEntry on a worker thread and moved out when the archive is put together.
  Bytes data;         // the stored bytes, once encoded
  std::string error;  // set when the file could not be made into an entry
};

// One archive to be written. collectFolder fills the entries and the folder's errors, the worker
// threads then complete each entry, and an error in either place keeps the whole archive from
// being written.
struct ArchiveJob {
  ArchiveRule rule;
  std::vector<SourceEntry> entries;
  std::vector<std::string> errors;  // problems of the folder itself (names, stray files)
};

// The loop start of a music file: one decimal frame number (blanks and line breaks around it).
std::optional<uint32_t> readLoopStart(const fs::path& file, std::string& error) {
  auto bytes = readFile(file);
  if (!bytes) {
    error = file.string() + ": cannot read the loop file";
    return std::nullopt;
  }
  std::string text = asText(*bytes);
  const auto first = text.find_first_not_of(" \t\r\n");
  const auto last = text.find_last_not_of(" \t\r\n");
  // Text of blanks alone has no first character, and `substr` would throw on npos, so it becomes
  // an empty number and is refused below.
  std::string number = first == std::string::npos ? "" : text.substr(first, last - first + 1);
  // The order matters: `stoull` runs only on one to ten digits, so it can neither throw nor
  // overflow 64 bits. 4294967295 passes and 4294967296 is refused.
  if (number.empty() || number.size() > 10 ||
      number.find_first_not_of("0123456789") != std::string::npos ||
      std::stoull(number) > UINT32_MAX) {
    size_t line = 1 + size_t(std::count(text.begin(),
                                        text.begin() + long(std::min(first, text.size())), '\n'));
    error = file.string() + ":" + std::to_string(line) +
            ": the loop file holds one number, the frame where the music goes on after its end";
    return std::nullopt;
  }
  return uint32_t(std::stoull(number));
}

std::optional<WavSound> loadWav(const fs::path& file, std::string& error) {
  auto bytes = readFile(file);
  if (!bytes) {
    error = file.string() + ": cannot read the file";
    return std::nullopt;
  }
  WavReadResult wav = readWav(*bytes);
  if (!wav.sound) {
    error = file.string() + ": " + wav.error;
    return std::nullopt;
  }
  // Empty sounds are refused here for all three WAV-based kinds, so code after this call can count
  // on at least one frame.
  if (wav.sound->frames() == 0) {
    error = file.string() + ": the sound holds no samples";
    return std::nullopt;
  }
  // `sound` is a member of a local object, which a plain return would copy along with all its
  // samples.
  return std::move(wav.sound);
}

// Turns one source file into the bytes its archive stores; sets entry.error on failure.
void encodeEntry(SourceKind kind, SourceEntry& entry) {
  const std::string where = entry.file.string();
  if (kind == SourceKind::WadyByte || kind == SourceKind::WadyBlock || kind == SourceKind::Wav) {
    auto sound = loadWav(entry.file, entry.error);
    if (!sound) return;
    // For this kind the parsed sound is only a check. The archive stores the file's own bytes, not
    // a WAV written anew from the samples.
    if (kind == SourceKind::Wav) {
      auto bytes = readFile(entry.file);
      if (!bytes)
        entry.error = where + ": cannot read the file";
      else
        entry.data = std::move(*bytes);
      return;
    }
    std::optional<Bytes> out;
    if (kind == SourceKind::WadyBlock) {
      out = encodeWadyBlock(sound->samples, sound->channels, sound->sampleRate);
    } else {
      // Stays empty when there is no loop file, which the encoder can tell apart from an explicit
      // start of 0.
      std::optional<uint32_t> loop;
      if (!entry.loopFile.empty()) {
        loop = readLoopStart(entry.loopFile, entry.error);
        if (!loop) return;
        // Same rule as in "zrv wady encode": the start must be an existing frame, so 999 is the
        // highest for a sound of 1000 frames.
        if (*loop >= sound->frames()) {
          entry.error = entry.loopFile.string() + ":1: the loop start " + std::to_string(*loop) +
                        " is not below the sound's " + std::to_string(sound->frames()) + " frames";
          return;
        }
      }
      out = encodeWadyByte(sound->samples, sound->channels, sound->sampleRate, std::nullopt, loop);
    }
    if (!out) {
      entry.error = where + ": the sound does not fit a WADY file";
      return;
    }
    entry.data = std::move(*out);
    return;
  }

  // Has to come before the read below, which is meant for plain files. An animation given as a
  // file goes on to the switch and is stored as it stands.
  if (kind == SourceKind::Animation && fs::is_directory(entry.file)) {
    AnimBuildOptions options;
    const fs::path ini = entry.file / kAnimIniName;
    // The ini file is optional, and without one the default options apply. One that exists but
    // cannot be read stops the entry, with the reason already in entry.error.
    if (fs::exists(ini) && !readAnimIni(ini, options, entry.error)) return;
    if (auto container = buildAnimation(entry.file, options, entry.error))
      entry.data = std::move(*container);
    return;
  }
  auto bytes = readFile(entry.file);
  if (!bytes) {
    entry.error = where + ": cannot read the file";
    return;
  }
  switch (kind) {
    case SourceKind::Script: {
      // Scripts written on Windows are often saved as Shift-JIS; name the fix rather than the
      // first character that did not convert.
      const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
      if (auto at = firstNonUtf8(text)) {
        const size_t line = 1 + size_t(std::count(text.begin(), text.begin() + long(*at), '\n'));
        entry.error = where + ":" + std::to_string(line) +
                      ": the file is not UTF-8 text; if it is Shift-JIS, convert it with "
                      "iconv -f CP932 -t UTF-8 " +
                      where + " > " + entry.file.stem().string() +
                      ".utf8.txt and put that in its place";
        return;
      }
      CompiledScript compiled = compileScriptText(
          std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
      if (!compiled.ok) {
        entry.error = where + ":" + std::to_string(compiled.line) +
                      (compiled.column ? ":" + std::to_string(compiled.column) : "") + ": " +
                      compiled.error;
        return;
      }
      // Measures the stored size, which can differ from the size of the UTF-8 file. Exactly
      // kScriptBufferSize bytes still fit.
      if (compiled.bytes.size() > kScriptBufferSize) {
        entry.error = where + ": the script is " + std::to_string(compiled.bytes.size()) +
                      " bytes stored; a script buffer holds at most " +
                      std::to_string(kScriptBufferSize);
        return;
      }
      // The definition file stops the game at start-up when an integer does not convert, so
      // such a file must not reach a game directory.
      if (sjisEqualsNoCase(entry.name, "_config")) {
        GameDefinitionResult definition = readGameDefinition(compiled.bytes);
        if (definition.error) {
          entry.error = where + ":" + std::to_string(definition.error->line) + ": " +
                        sjisToUtf8(definition.error->key) + " needs an integer, not \"" +
                        sjisToUtf8(definition.error->value) + "\"";
          return;
        }
      }
      // Comes last because the definition check above has to read the plain bytes.
      negateInPlace(compiled.bytes);
      entry.data = std::move(compiled.bytes);
      return;
    }
    case SourceKind::Packed: {
      auto picture = decodePng(*bytes);
      if (!picture) {
        entry.error = where + ": not a PNG picture";
        return;
      }
      // The build packs one entry per core already.
      auto packed = encodePackedPicture(*picture, PackOptions{.threads = 1});
      if (!packed) {
        entry.error = where + ": the picture (" + std::to_string(picture->width()) + " x " +
                      std::to_string(picture->height()) + ") is too large for a packed picture";
        return;
      }
      entry.data = std::move(*packed);
      return;
    }
    case SourceKind::Jpeg: {
      std::string why;
      // The decoded picture is thrown away: decoding only proves that the file can be used, and
      // the JPEG bytes go into the archive without being compressed again.
      if (!decodeJpegPicture(*bytes, &why)) {
        entry.error = where + ": not a JPEG picture the engine can decode" +
                      (why.empty() ? "" : " (" + why + ")");
        return;
      }
      entry.data = std::move(*bytes);
      return;
    }
    case SourceKind::Ogg: {
      // A check only, as with JPEG: the sound is stored in its original bytes.
      if (!decodeOggVorbis(*bytes)) {
        entry.error = where + ": not an Ogg Vorbis sound";
        return;
      }
      entry.data = std::move(*bytes);
      return;
    }
    case SourceKind::Animation:
      entry.data = std::move(*bytes);
      return;
    // The WAV-based kinds have all returned before the switch, so none of them gets here.
    default:
      return;
  }
}

// Passes over dot files and names ending in "~" without an error. The empty test comes first
// because `name[0]` and `back()` need a character.
bool ignoredFile(const std::string& name) {
  return name.empty() || name[0] == '.' || name.back() == '~';
}

// Collects the entries of one archive folder across the source trees.
void collectFolder(ArchiveJob& job, const std::vector<fs::path>& folders,
                   std::vector<fs::path>& inputs) {
  // Works in three steps: gather the files of every tree, turn them into entries in name order,
  // then attach the loop files. Problems are collected rather than ending the scan, so one run
  // reports them all.
  const auto extensions = extensionsOf(job.rule.kind);
  std::map<std::string, fs::path> seen;   // upper-cased entry name -> file it came from
  std::map<std::string, fs::path> loops;  // lower-case stem -> loop file
  std::vector<fs::path> files;
  for (const fs::path& folder : folders) {
    // The folder itself is an input too: a new or deleted file changes the folder but none of the
    // files already listed.
    inputs.push_back(folder);
    std::error_code ec;
    // With `ec` a folder that cannot be opened gives an empty range instead of an exception, and
    // the test after the loop reports it.
    for (const auto& item : fs::directory_iterator(folder, ec)) {
      const std::string base = item.path().filename().string();
      if (ignoredFile(base)) continue;
      if (item.is_directory() && job.rule.kind == SourceKind::Animation) {
        // A folder of frames is one animation, built into its container.
        files.push_back(item.path());
        // The container depends on every frame and on the ini file, so they are listed one by one.
        // The item's own path is added later, once its name has been accepted.
        for (const fs::path& frame : animationFrames(item.path())) inputs.push_back(frame);
        if (fs::exists(item.path() / kAnimIniName)) inputs.push_back(item.path() / kAnimIniName);
        continue;
      }
      if (item.is_directory()) {
        job.errors.push_back(item.path().string() +
                             ": an archive holds no folders; move its files up or out");
        continue;
      }
      files.push_back(item.path());
    }
    if (ec) job.errors.push_back(folder.string() + ": cannot read the folder: " + ec.message());
  }
  // A directory is read in no particular order. Sorting by file name fixes the order of the
  // entries in the archive, so the same sources do not give a different file on another machine.
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });

  for (const fs::path& file : files) {
    const std::string ext = lowerAscii(file.extension().string());
    // Loop files are set aside before the extension check, which would refuse them. The lower-case
    // key lets "Theme.LOOP" find "theme.wav".
    if (job.rule.kind == SourceKind::WadyByte && ext == ".loop") {
      loops[lowerAscii(file.stem().string())] = file;
      continue;
    }
    // An empty list means that the kind takes any extension, so nothing is refused here for
    // animations.
    if (!extensions.empty() && !fs::is_directory(file) &&
        std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) {
      job.errors.push_back(file.string() + ": " + job.rule.folder + " takes " +
                           describeKind(job.rule.kind) + ", not this file");
      continue;
    }
    const std::string stem = file.stem().string();
    Utf8ToSjisResult name = utf8ToSjis(stem);
    if (!name.ok || name.text.empty()) {
      job.errors.push_back(file.string() + ": the file name gives no Shift-JIS entry name");
      continue;
    }
    if (name.text.find('\0') != std::string::npos) {
      job.errors.push_back(file.string() + ": the entry name holds a NUL");
      continue;
    }
    // Counted in Shift-JIS bytes, not characters, so a double-byte character takes two. One byte
    // of the name field always stays free.
    const size_t limit =
        job.rule.layout == ArchiveLayout::Script ? kScriptNameWidth - 1 : kMaxMediaNameWidth - 1;
    if (name.text.size() > limit) {
      job.errors.push_back(file.string() + ": the entry name \"" + stem + "\" is " +
                           std::to_string(name.text.size()) + " bytes; " + job.rule.folder +
                           " names hold at most " + std::to_string(limit));
      continue;
    }
    // The key comes from the stem alone, so "Bg01.jpg" and "bg01.jpeg" both give "BG01" and clash.
    // `emplace` keeps the first file, which the message then names.
    auto [it, fresh] = seen.emplace(sjisUpper(name.text), file);
    if (!fresh) {
      job.errors.push_back(file.string() + ": gives the same entry name as " + it->second.string() +
                           " (letter case is ignored)");
      continue;
    }
    inputs.push_back(file);
    // The values follow the field order of SourceEntry: file, no loop file yet, name, no data, no
    // error. `name.text` may be moved because its last use was the key above.
    job.entries.push_back({file, {}, std::move(name.text), {}, {}});
  }

  // Runs after all entries exist because "theme.loop" sorts ahead of "theme.wav", so the music is
  // not there yet when its loop file is met.
  for (const auto& loop : loops) {
    const std::string& stem = loop.first;
    const fs::path& loopFile = loop.second;
    inputs.push_back(loopFile);
    auto entry = std::find_if(job.entries.begin(), job.entries.end(), [&](const SourceEntry& e) {
      return lowerAscii(e.file.stem().string()) == stem;
    });
    if (entry == job.entries.end())
      job.errors.push_back(loopFile.string() + ": no music file " + loopFile.stem().string() +
                           ".wav beside it");
    else
      entry->loopFile = loopFile;
  }
}

// Writes `data` to `path` unless the file already holds exactly these bytes.
bool writeIfChanged(const fs::path& path, ByteView data, BuildResult& result) {
  // The sizes are compared first because `std::equal` with a single end would otherwise read past
  // `data` when the old file is longer. A file that is missing or cannot be read is simply
  // written.
  if (auto old = readFile(path);
      old && old->size() == data.size() && std::equal(old->begin(), old->end(), data.begin())) {
    result.unchanged.push_back(path);
    return true;
  }
  std::error_code ec;
  // The error code is not looked at, since a folder that could not be made shows up as a failed
  // write on the next line.
  fs::create_directories(path.parent_path(), ec);
  if (!writeFileAtomic(path, data)) {
    result.errors.push_back(path.string() + ": cannot write the file");
    return false;
  }
  result.written.push_back(path);
  return true;
}

void copyLoose(const std::vector<fs::path>& folders, const fs::path& out, BuildResult& result) {
  // Shared by all the trees: a later tree cannot replace a file of an earlier one, and the second
  // file of the same name is an error.
  std::map<std::string, fs::path> seen;  // lower-case relative path -> source
  for (const fs::path& folder : folders) {
    result.inputs.push_back(folder);
    std::error_code ec;
    std::vector<fs::path> files;
    // `increment(ec)` reports a failure through `ec` instead of throwing. The walk of this folder
    // then ends, the error is recorded below, and the files found so far are still copied.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const std::string base = it->path().filename().string();
      if (ignoredFile(base)) {
        // Without this the walk would step over an ignored folder's name but still go into it and
        // copy its contents.
        if (it->is_directory()) it.disable_recursion_pending();
        continue;
      }
      if (it->is_directory())
        result.inputs.push_back(it->path());
      else
        files.push_back(it->path());
    }
    if (ec) result.errors.push_back(folder.string() + ": cannot read the folder: " + ec.message());
    // Sorted by full path, so the order of copying and of the messages does not depend on how the
    // file system lists its folders.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      const fs::path relative = file.lexically_relative(folder);
      const std::string key = lowerAscii(relative.generic_string());
      // Applies only to the top level of the loose folder, where the file would land on the path
      // of a built archive. `key` is in lower case, so "ZR_GRA.ZRV" is caught too, while
      // "sub/zr_gra.zrv" is copied.
      if (relative.parent_path().empty() && key.starts_with("zr_") && key.ends_with(".zrv")) {
        result.errors.push_back(file.string() +
                                ": an archive of the game is built from its folder, not copied");
        continue;
      }
      // Games are made on a file system that ignores letter case, and the engine finds loose
      // files that way: two names differing only in case would shadow each other.
      auto [it, fresh] = seen.emplace(key, file);
      if (!fresh) {
        result.errors.push_back(file.string() + ": has the same name as " + it->second.string() +
                                " (letter case is ignored)");
        continue;
      }
      result.inputs.push_back(file);
      auto data = readFile(file);
      if (!data) {
        result.errors.push_back(file.string() + ": cannot read the file");
        continue;
      }
      // The copy keeps the letter case of the source path; the lower-case key serves only for
      // comparing. A failed write is already recorded in `result`, and the next file follows.
      writeIfChanged(out / relative, *data, result);
    }
  }
}

}  // namespace

std::optional<ArchiveRule> archiveRule(std::string_view folder) {
  using L = ArchiveLayout;
  // Built once, on the first call. The numbered series do not all start alike: zr_se counts from
  // 0, zr_ogg and zr_wav from 1.
  static const std::vector<ArchiveRule> kRules = [] {
    std::vector<ArchiveRule> r = {
        {"zr_data", SourceKind::Script, L::Script},   {"zr_data2", SourceKind::Script, L::Script},
        {"zr_gra", SourceKind::Packed, L::Media},     {"zr_gra2", SourceKind::Packed, L::Media},
        {"zr_gra3", SourceKind::Packed, L::Media},    {"zr_gjp", SourceKind::Jpeg, L::Media},
        {"zr_anim", SourceKind::Animation, L::Media}, {"zr_anim2", SourceKind::Animation, L::Media},
        {"zr_bgm", SourceKind::WadyByte, L::Media},   {"zr_ogm", SourceKind::Ogg, L::Media},
    };
    for (int i = 1; i <= 3; ++i)
      r.push_back({"zr_ogg" + std::to_string(i), SourceKind::Ogg, L::Media});
    for (int i = 0; i <= 2; ++i)
      r.push_back({"zr_se" + std::to_string(i), SourceKind::WadyBlock, L::Media});
    for (int i = 1; i <= 5; ++i)
      r.push_back({"zr_wav" + std::to_string(i), SourceKind::Wav, L::Media});
    return r;
  }();
  // Letter case counts here: "ZR_GRA" finds no rule, and buildGame then reports it instead of
  // building it under another spelling.
  for (const ArchiveRule& rule : kRules)
    if (rule.folder == folder) return rule;
  return std::nullopt;
}

// Goes from sorting the source folders through collecting and parallel encoding to writing. Errors
// found in the source trees or in `options.only` end the build before anything is written. Later
// ones concern single archives or loose files, and the rest is still built.
BuildResult buildGame(const BuildOptions& options) {
  BuildResult result;
  // Folder name -> the folders of that name in the source trees, in the order given.
  std::map<std::string, std::vector<fs::path>> archiveFolders;
  std::vector<fs::path> looseFolders;
  for (const fs::path& source : options.sources) {
    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
      result.errors.push_back(source.string() + ": not a folder");
      continue;
    }
    result.inputs.push_back(source);
    std::vector<fs::path> folders;
    for (const auto& item : fs::directory_iterator(source, ec))
      if (item.is_directory()) folders.push_back(item.path());
    // Only the folders within one tree are sorted; the trees themselves keep the order they were
    // given in.
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
      const std::string name = folder.filename().string();
      if (name == kLooseFolder) {
        looseFolders.push_back(folder);
      } else if (archiveRule(name)) {
        archiveFolders[name].push_back(folder);
      } else if (lowerAscii(name).starts_with("zr_")) {
        // Reported because the zr_ prefix, in any letter case, looks like a mistyped archive.
        // Folders with other names are passed over, so a source tree may hold them.
        result.errors.push_back(folder.string() + ": no archive of the game is called " + name +
                                ".zrv");
      }
    }
  }
  // Names a caller asked for are checked so that a typing error does not pass as a build with
  // nothing to do. The loose folder is exempt: asking for it when no tree has one is no error.
  for (const std::string& wanted : options.only) {
    if (wanted != kLooseFolder && !archiveRule(wanted))
      result.errors.push_back(wanted + ": no archive of the game is called " + wanted + ".zrv");
    else if (wanted != kLooseFolder && !archiveFolders.count(wanted))
      result.errors.push_back(wanted + ": no source tree has a folder " + wanted);
  }
  if (!result.ok()) return result;
  // An empty `only` selects everything.
  const auto wanted = [&](const std::string& folder) {
    return options.only.empty() || options.only.count(folder) > 0;
  };

  std::vector<ArchiveJob> jobs;
  for (const auto& [name, folders] : archiveFolders) {
    if (!wanted(name)) continue;
    // The rule can be dereferenced unchecked because only names that archiveRule accepted were put
    // into the map.
    ArchiveJob job{*archiveRule(name), {}, {}};
    collectFolder(job, folders, result.inputs);
    jobs.push_back(std::move(job));
  }

  // Pictures and sounds take a while to encode; each entry is independent of the others.
  std::vector<std::pair<SourceKind, SourceEntry*>> work;
  // These pointers reach into the entry vectors, so neither `jobs` nor any `entries` may grow or
  // shrink until the threads are joined.
  for (ArchiveJob& job : jobs)
    for (SourceEntry& entry : job.entries) work.push_back({job.rule.kind, &entry});
  // Runs parallel to `work`: both go through the jobs in the same order, so index i names the
  // archive of work item i.
  std::vector<std::string> archiveOf;
  for (ArchiveJob& job : jobs)
    archiveOf.insert(archiveOf.end(), job.entries.size(), job.rule.folder + ".zrv");
  // The next item to hand out. Taking a number from it is the only coordination the encoding
  // needs, because each thread then writes to an entry no other thread touches.
  std::atomic<size_t> next{0};
  std::mutex reporting;
  size_t done = 0;
  // `hardware_concurrency` may return 0 when the count is unknown, and the lower bound turns that
  // into one thread.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::thread> pool;
  // Starts no more threads than there are items: 3 entries on 8 cores give 3 threads, and no
  // entries give none.
  for (unsigned t = 0; t < std::min<size_t>(threads, work.size()); ++t)
    pool.emplace_back([&] {
      // `next++` gives each index to one thread only. Every thread leaves on its first number past
      // the end, so the counter finishes above the number of items.
      for (size_t i; (i = next++) < work.size();) {
        encodeEntry(work[i].first, *work[i].second);
        if (!options.progress) continue;
        std::lock_guard lock(reporting);
        // The callback runs on a worker thread but under the lock, so calls never overlap and the
        // count rises by one each time. Items finish in any order, so `done` is not the item's
        // index.
        options.progress(++done, work.size(), archiveOf[i]);
      }
    });
  // The data and errors of the entries may be read only after this point.
  for (auto& t : pool) t.join();

  std::error_code ec;
  fs::create_directories(options.out, ec);
  // Tests the result rather than `ec`, so a folder that was already there and one just created
  // count the same.
  if (!fs::is_directory(options.out, ec)) {
    result.errors.push_back(options.out.string() + ": cannot create the game folder");
    return result;
  }
  for (ArchiveJob& job : jobs) {
    // One bad entry holds back its whole archive, so an archive with a gap is never written and an
    // older one in the game folder stays as it is. The loop then goes on with the next archive.
    std::vector<std::string> errors = job.errors;
    for (const SourceEntry& e : job.entries)
      if (!e.error.empty()) errors.push_back(e.error);
    if (!errors.empty()) {
      result.errors.insert(result.errors.end(), errors.begin(), errors.end());
      continue;
    }
    std::vector<ArchiveFileEntry> entries;
    size_t longest = 0;
    for (SourceEntry& e : job.entries) {
      // The length has to be taken before the next line moves the name away.
      longest = std::max(longest, e.name.size());
      entries.push_back({std::move(e.name), std::move(e.data)});
    }
    // Script archives have a fixed name width. Media archives get the longest name plus one, but
    // at least 16: a longest name of 8 bytes gives 16, one of 20 gives 21.
    const uint32_t width = job.rule.layout == ArchiveLayout::Script
                               ? kScriptNameWidth
                               : std::max<uint32_t>(16, uint32_t(longest) + 1);
    ArchiveWriteResult archive = writeArchive(job.rule.layout, entries, width);
    if (!archive.bytes) {
      result.errors.push_back(job.rule.folder + ".zrv: " + archive.error);
      continue;
    }
    // writeIfChanged returns true for unchanged files as well, so only growth of `written` shows
    // whether the archive was really replaced.
    const size_t before = result.written.size();
    if (writeIfChanged(options.out / (job.rule.folder + ".zrv"), *archive.bytes, result))
      result.built.push_back({job.rule.folder + ".zrv", entries.size(), archive.bytes->size(),
                              result.written.size() > before});
  }
  if (wanted(std::string(kLooseFolder)) && !looseFolders.empty()) {
    // The lists already hold the archives, so their lengths are noted here to let the count below
    // start at the first loose file.
    const size_t written = result.written.size(), unchanged = result.unchanged.size();
    copyLoose(looseFolders, options.out, result);
    BuiltFile loose{std::string(kLooseFolder), 0, 0, result.written.size() > written};
    // Counts written and unchanged loose files together, each list from its own starting point.
    // With 4 archives written before and 10 files in `written` afterwards, indexes 4 to 9 are
    // counted.
    for (const auto* list : {&result.written, &result.unchanged})
      for (size_t i = list == &result.written ? written : unchanged; i < list->size(); ++i) {
        std::error_code ec;
        const auto size = fs::file_size((*list)[i], ec);
        ++loose.entries;
        // A file whose size cannot be read still counts as an entry but adds no bytes.
        loose.bytes += ec ? 0 : size;
      }
    result.built.push_back(loose);
  }
  return result;
}

// Gives a single make rule, "target: inputs", with every input on a continuation line of its own.
// Without inputs only the target and its colon remain.
std::string depfileText(const fs::path& target, const std::vector<fs::path>& inputs) {
  const auto escape = [](const std::string& path) {
    std::string out;
    for (char c : path) {
      if (c == ' ' || c == '#') out += '\\';
      if (c == '$') out += '$';
      out += c;
    }
    return out;
  };
  std::string text = escape(target.string()) + ":";
  for (const fs::path& input : inputs) text += " \\\n  " + escape(input.string());
  return text + "\n";
}

}  // namespace zrv
