// zrv list, extract and pack: reading and building resource archives.
//
// Script archives hold their entries negated; list and extract work on the restored bytes, and
// pack negates what it stores, so "pack --script --raw" followed by "extract" gives back the
// files byte for byte (and "pack --script" followed by "extract --convert" the text).
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "base/files.h"
#include "base/png_io.h"
#include "base/sjis.h"
#include "commands.h"
#include "formats/archive_index.h"
#include "formats/archive_writer.h"
#include "formats/packed_picture.h"
#include "formats/script_text.h"
#include "formats/wady.h"
#include "formats/wav_file.h"
#include "script/script_store.h"

namespace zrv {

using namespace zorvel;

namespace {

constexpr const char* kListHelp =
    "usage: zrv list [--script|--media] ARCHIVE\n"
    "Prints one line per entry: index, name, offset and size, separated by tabs.\n"
    "Names are shown upper-cased, as the engine sees them. The layout is taken from the file\n"
    "name (zr_data*.zrv are script archives, everything else media archives) unless given.\n";

constexpr const char* kExtractHelp =
    "usage: zrv extract [--script|--media] [--convert] ARCHIVE DIR [NAME...]\n"
    "Writes the entries (all, or the NAMEs given) as files named after them into DIR.\n"
    "Script entries are written restored (Shift-JIS lines ending in NUL, not negated).\n"
    "--convert  writes script entries as UTF-8 text NAME.txt instead.\n"
    "Where two entries share a name, only the first (the one the engine reads) is written.\n";

constexpr const char* kPackHelp =
    "usage: zrv pack --script [--raw] OUT.zrv FILE...\n"
    "       zrv pack --media [--width W] [--raw] OUT.zrv FILE...\n"
    "Builds an archive whose entries are the FILEs, named by their file names.\n"
    "--script  a script archive (names of at most 15 bytes). Each FILE is UTF-8 script text,\n"
    "          compiled to Shift-JIS lines; a \".txt\" ending is dropped from the entry name.\n"
    "          With --raw the files are taken as stored scripts, as given (full name kept).\n"
    "          Either way the entries are stored negated, as script archives hold them, and a\n"
    "          script of more than 262144 bytes (which the engine cannot load) is refused.\n"
    "--media   a media archive; entries are stored as given (--raw changes nothing).\n"
    "--width W the name field width of a media archive (default: the smallest that fits\n"
    "          the longest name and its NUL, at least 16).\n";

// A lone "-" is not an option, but any longer word with a leading dash is, so a file called "-x"
// has to be given as "./-x".
bool isOption(const std::string& a) { return a.size() > 1 && a[0] == '-'; }

// The layout chosen by --script/--media, else by the archive's file name.
std::optional<ArchiveLayout> layoutFor(const fs::path& path, bool script, bool media) {
  // Nothing means that both switches were given, which the callers report. Otherwise a switch
  // beats the name, and the name test leaves out the folder and ignores letter case:
  // "ZR_DATA2.zrv" is a script archive.
  if (script && media) return std::nullopt;
  if (script) return ArchiveLayout::Script;
  if (media) return ArchiveLayout::Media;
  return sjisStartsWithNoCase(path.filename().string(), "zr_data") ? ArchiveLayout::Script
                                                                   : ArchiveLayout::Media;
}

// Reads an archive's index; problems are printed as warnings, an unreadable file is an error.
std::optional<ArchiveIndex> loadIndex(const std::string& cmd, const fs::path& path,
                                      ArchiveLayout layout) {
  auto parsed = readArchiveIndex(path, layout);
  if (!parsed) {
    fail(cmd + ": cannot open '" + path.string() + "'");
    return std::nullopt;
  }
  // No entries plus a problem is taken as the wrong layout or no archive at all. No entries
  // without a problem passes as an empty archive, and entries with problems pass with warnings.
  if (parsed->index.empty() && !parsed->problems.empty()) {
    fail(cmd + ": '" + path.string() + "' is not a readable " +
         (layout == ArchiveLayout::Script ? "script" : "media") +
         " archive: " + parsed->problems[0] + " (try --script or --media)");
    return std::nullopt;
  }
  // Warnings go to stderr, which keeps the tab-separated list on stdout free of other text.
  for (const auto& p : parsed->problems)
    std::fprintf(stderr, "zrv: warning: %s: %s\n", path.string().c_str(), p.c_str());
  // The index is a member of `parsed`, not a local variable, so without std::move it would be
  // copied.
  return std::move(parsed->index);
}

// A file name for an entry, or nothing when the name could reach outside the target directory.
std::optional<std::string> safeFileName(const std::string& sjisName) {
  // The test runs on the UTF-8 form because the second byte of a Shift-JIS character can be 0x5C,
  // the code of a backslash; testing the stored bytes would refuse such names.
  std::string name = sjisToUtf8(sjisName);
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
    return std::nullopt;
  return name;
}

// Conversion of media entries to everyday formats is added here as the codecs arrive (packed
// pictures to PNG, WADY to WAV). Gives the file name suffix and the converted bytes, or nothing
// when the entry is written as it is.
struct Converted {
  std::string suffix;
  Bytes bytes;
};
// Packed pictures become PNG files and WADY sounds WAV files; entries of other archives (JPEG,
// Ogg, animations) are already in a common form and stay as stored.
std::optional<Converted> convertMediaEntry(const fs::path& archive, ByteView entry) {
  // The archive's file name decides which codec is tried, not the entry's name or bytes. An entry
  // that does not decode also gives nothing, and the caller then writes it as stored.
  const std::string name = sjisUpper(archive.filename().string());
  if (name.rfind("ZR_GRA", 0) == 0) {
    auto picture = decodePackedPicture(entry);
    if (!picture) return std::nullopt;
    return Converted{".png", encodePng(*picture)};
  }
  if (name.rfind("ZR_SE", 0) == 0 || name.rfind("ZR_BGM", 0) == 0) {
    auto header = parseWadyHeader(entry);
    if (!header) return std::nullopt;
    // Three zero fields in the header mark the block form, which has its own decoder.
    const bool block = header->scale == 0 && header->channels == 0 && header->sampleRate == 0;
    auto decoded = block ? decodeWadyBlock(entry) : decodeWadyByte(entry);
    if (!decoded) return std::nullopt;
    WavSound sound;
    // The `format` fields win when usable. The header's own channels and rate are the fallback for
    // the byte form; in the block form they are zero, so such a sound without a usable format
    // stays as stored.
    if (header->format.usable()) {
      sound.channels = header->format.channels;
      sound.sampleRate = header->format.samplesPerSecond;
    } else if (!block && header->sampleRate != 0) {
      sound.channels = header->channels;
      sound.sampleRate = header->sampleRate;
    } else {
      return std::nullopt;
    }
    sound.samples = pcmToSamples(decoded->pcm);
    return Converted{".wav", writeWav(sound)};
  }
  return std::nullopt;
}

bool writeOut(const fs::path& path, ByteView data) {
  // A failure is reported here, so callers return 1 without a message of their own.
  if (writeFileAtomic(path, data)) return true;
  fail("cannot write '" + path.string() + "'");
  return false;
}

}  // namespace

int cmdList(const Args& args) {
  if (wantsHelp(args)) {
    std::fputs(kListHelp, stdout);
    return 0;
  }
  bool script = false, media = false;
  std::vector<std::string> rest;
  for (const auto& a : args) {
    if (a == "--script")
      script = true;
    else if (a == "--media")
      media = true;
    else if (isOption(a))
      return fail("list: unknown option '" + a + "'");
    else
      rest.push_back(a);
  }
  if (rest.size() != 1) return fail("list: expects one ARCHIVE (zrv list --help)");
  auto layout = layoutFor(rest[0], script, media);
  if (!layout) return fail("list: --script and --media exclude each other");
  auto index = loadIndex("list", rest[0], *layout);
  if (!index) return 1;
  // The printed index is the entry's position in the archive, and repeated names are listed as
  // separate lines.
  for (int i = 0; i < index->size(); ++i)
    std::printf("%d\t%s\t%u\t%u\n", i, sjisToUtf8(index->name(i)).c_str(), index->offset(i),
                index->entrySize(i));
  return 0;
}

int cmdExtract(const Args& args) {
  if (wantsHelp(args)) {
    std::fputs(kExtractHelp, stdout);
    return 0;
  }
  bool script = false, media = false, convert = false;
  std::vector<std::string> rest;
  for (const auto& a : args) {
    if (a == "--script")
      script = true;
    else if (a == "--media")
      media = true;
    else if (a == "--convert")
      convert = true;
    else if (isOption(a))
      return fail("extract: unknown option '" + a + "'");
    else
      rest.push_back(a);
  }
  if (rest.size() < 2) return fail("extract: expects ARCHIVE DIR [NAME...] (zrv extract --help)");
  const fs::path archive = rest[0], dir = rest[1];
  auto layout = layoutFor(archive, script, media);
  if (!layout) return fail("extract: --script and --media exclude each other");
  auto index = loadIndex("extract", archive, *layout);
  if (!index) return 1;

  // The entries to write: those named (each by its first match, as the engine finds it), or
  // every entry whose name has not appeared before.
  std::vector<int> chosen;
  if (rest.size() > 2) {
    for (size_t i = 2; i < rest.size(); ++i) {
      // The name is converted to Shift-JIS before the search, and one that does not convert counts
      // as not found. This runs before the folder is made, so a mistyped name stops the command
      // with nothing written.
      Utf8ToSjisResult name = utf8ToSjis(rest[i]);
      int pos = name.ok ? index->find(name.text) : -1;
      if (pos < 0) return fail("extract: no entry named '" + rest[i] + "' in " + archive.string());
      chosen.push_back(pos);
    }
  } else {
    std::set<std::string> seen;
    for (int i = 0; i < index->size(); ++i) {
      // insert() gives false in `second` for a name already seen, so the first entry wins and
      // later ones get a warning.
      if (seen.insert(index->name(i)).second) {
        chosen.push_back(i);
      } else {
        std::fprintf(stderr, "zrv: warning: entry %d repeats the name \"%s\"; not written\n", i,
                     sjisToUtf8(index->name(i)).c_str());
      }
    }
  }

  std::error_code ec;
  // create_directories() also returns false when the folder exists, so the outcome is judged by
  // is_directory() instead.
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec))
    return fail("extract: cannot create directory '" + dir.string() + "'");

  int skipped = 0;
  bool mediaNoteShown = false;
  for (int pos : chosen) {
    auto fileName = safeFileName(index->name(pos));
    if (!fileName) {
      std::fprintf(stderr,
                   "zrv: warning: entry %d has a name that is not a plain file name; skipped\n",
                   pos);
      // The run goes on with the other entries, and the count turns into a failure at the end.
      ++skipped;
      continue;
    }
    auto data = readEntry(*index, pos);
    // An unreadable entry stops the run; files written before it stay in DIR.
    if (!data) return fail("extract: cannot read entry '" + *fileName + "'");
    if (*layout == ArchiveLayout::Script) {
      // Packing uses the same call: negating twice gives the first bytes back. It changes the copy
      // in memory, not the archive.
      negateInPlace(*data);
      if (convert) {
        DecompiledScript text = decompileScript(*data);
        // A line that would not convert back gets a warning, and the text is written all the same.
        for (size_t line : text.lossyLines)
          std::fprintf(stderr,
                       "zrv: warning: %s line %zu does not convert back to the same bytes\n",
                       fileName->c_str(), line);
        if (!writeOut(
                dir / (*fileName + ".txt"),
                ByteView(reinterpret_cast<const uint8_t*>(text.text.data()), text.text.size())))
          return 1;
        // Without this the script would be written a second time in its Shift-JIS form.
        continue;
      }
    } else if (convert) {
      if (auto converted = convertMediaEntry(archive, *data)) {
        if (!writeOut(dir / (*fileName + converted->suffix), converted->bytes)) return 1;
        continue;
      }
      // Reached when nothing was converted. The note appears once per run, and the entry goes on
      // to the plain write below.
      if (!mediaNoteShown) {
        std::fprintf(stderr,
                     "zrv: note: entries of %s that are not packed pictures or WADY sounds are "
                     "written as stored\n",
                     archive.filename().string().c_str());
        mediaNoteShown = true;
      }
    }
    if (!writeOut(dir / *fileName, *data)) return 1;
  }
  if (skipped > 0) return fail("extract: " + std::to_string(skipped) + " entries were not written");
  return 0;
}

int cmdPack(const Args& args) {
  if (wantsHelp(args)) {
    std::fputs(kPackHelp, stdout);
    return 0;
  }
  bool script = false, media = false, raw = false;
  // Stays empty unless --width is given, which the check for script archives and the final choice
  // of width rely on.
  std::optional<uint32_t> width;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--script")
      script = true;
    else if (a == "--media")
      media = true;
    else if (a == "--raw")
      raw = true;
    else if (a == "--width") {
      if (i + 1 == args.size()) return fail("pack: --width needs a number");
      const std::string& w = args[++i];
      // The order matters: the text is known to be 1 to 5 digits before std::stoul sees it, which
      // would otherwise throw on "abc" or on a number too long for its type.
      if (w.empty() || w.size() > 5 || w.find_first_not_of("0123456789") != std::string::npos ||
          std::stoul(w) == 0 || std::stoul(w) > kMaxMediaNameWidth)
        return fail("pack: --width must be a number from 1 to " +
                    std::to_string(kMaxMediaNameWidth));
      width = uint32_t(std::stoul(w));
    } else if (isOption(a))
      return fail("pack: unknown option '" + a + "'");
    else
      rest.push_back(a);
  }
  // Equal flags mean neither or both.
  if (script == media)
    return fail("pack: give exactly one of --script and --media (zrv pack --help)");
  if (script && width)
    return fail("pack: --width is for media archives (script names are 16 bytes)");
  if (rest.size() < 2) return fail("pack: expects OUT.zrv and at least one FILE (zrv pack --help)");
  const ArchiveLayout layout = script ? ArchiveLayout::Script : ArchiveLayout::Media;

  std::vector<ArchiveFileEntry> entries;
  std::map<std::string, std::string> seen;  // upper-cased entry name -> file it came from
  size_t longest = 0;
  for (size_t i = 1; i < rest.size(); ++i) {
    const fs::path file = rest[i];
    std::string base = file.filename().string();
    // The length test keeps a file called just ".txt" from ending up with an empty name;
    // "start.TXT" becomes "start".
    if (script && !raw && base.size() > 4 && sjisEqualsNoCase(base.substr(base.size() - 4), ".txt"))
      base.resize(base.size() - 4);
    Utf8ToSjisResult name = utf8ToSjis(base);
    if (!name.ok || name.text.empty())
      return fail("pack: '" + file.string() + "' gives no Shift-JIS entry name");
    // The key is made after the ".txt" was dropped, so "intro.txt" and "INTRO" collide when
    // scripts are compiled. When emplace() finds the key taken, `it` points at the earlier file
    // for the message.
    auto [it, fresh] = seen.emplace(sjisUpper(name.text), file.string());
    if (!fresh)
      return fail("pack: '" + file.string() + "' and '" + it->second +
                  "' give the same entry name (letter case is ignored)");
    auto data = readFile(file);
    if (!data) return fail("pack: cannot read '" + file.string() + "'");
    if (script && !raw) {
      // The view points into `data`, so `data` is replaced only after the compile has finished.
      std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
      CompiledScript compiled = compileScriptText(text);
      if (!compiled.ok)
        return fail("pack: " + file.string() + ":" + std::to_string(compiled.line) +
                    (compiled.column ? ":" + std::to_string(compiled.column) : "") + ": " +
                    compiled.error);
      *data = std::move(compiled.bytes);
    }
    // Measured after compiling, so the limit applies to the Shift-JIS script and not to the UTF-8
    // text; raw scripts are held to it too.
    if (script && data->size() > kScriptBufferSize)
      return fail("pack: " + file.string() + " is " + std::to_string(data->size()) +
                  " bytes as a script; a script buffer holds at most " +
                  std::to_string(kScriptBufferSize));
    if (script) negateInPlace(*data);
    // Counted in Shift-JIS bytes, and read before the next line moves the name away, after which
    // its text is unspecified.
    longest = std::max(longest, name.text.size());
    entries.push_back({std::move(name.text), std::move(*data)});
  }
  // The + 1 leaves room for the NUL: a longest name of 8 bytes gives the minimum of 16, one of 20
  // gives 21. A --width is passed on as given, without a comparison with the longest name here.
  const uint32_t nameWidth =
      script ? kScriptNameWidth : width.value_or(std::max<uint32_t>(16, uint32_t(longest) + 1));
  ArchiveWriteResult out = writeArchive(layout, entries, nameWidth);
  if (!out.bytes) return fail("pack: " + out.error);
  // Nothing is written until the last FILE has been read and the archive built, so an error on the
  // way leaves OUT.zrv as it was.
  return writeOut(rest[0], *out.bytes) ? 0 : 1;
}

}  // namespace zrv
