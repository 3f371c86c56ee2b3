// The packed-picture encoder: an optimal LZ parse, then the optional run and delta stages, each
// kept only when it makes the file smaller.
//
// Index
//   LZ stage           match finder (a binary tree over a sliding window), the cheapest parse,
//                      segments parsed on all cores
//   Run stage          repeated units of one to four bytes
//   Delta stage        per-channel differences
//   The file           header and the choice of stages, every combination tried on the whole
//   picture
#include "formats/packed_picture_encoder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/packed_picture.h"

namespace zorvel {

namespace {

// ---- LZ stage -----------------------------------------------------------------------------------
//
// The LZ items have fixed sizes, so the cheapest parse for the matches found is exactly a
// shortest path over positions: the price of a position is the fewest bits that produce
// everything before it. Costs in bits, control bit included:
constexpr uint32_t kLiteralBits = 9;
constexpr uint32_t kRunBaseBits = 9;  // plus 8 per byte of a 9–40 byte literal run
constexpr uint32_t kShortBits = 9;    // distance 1–32, length 2–4
constexpr uint32_t kMediumBits = 17;  // distance 1–1,024, length 3–18
constexpr uint32_t kLongBits = 25;    // distance 1–16,384, length 3–255, 256, 1,024 or 4,096

constexpr size_t kShortReach = 32;
constexpr size_t kMediumReach = 1024;
constexpr size_t kWindow = 16384;
constexpr size_t kMaxLength = 4096;
constexpr size_t kMediumMaxLength = 18;
constexpr size_t kMinLiteralRun = 9;
constexpr size_t kMaxLiteralRun = 40;

// How hard the match finder looks. Nearby matches (the cheap short and medium forms) come from a
// hash chain walked nearest first; the longest matches anywhere in the window from a binary tree
// of the window's suffixes. A match of kNiceLength bytes or more is taken as it is without
// weighing alternatives, so long runs of flat colour cost one search, not one per byte.
constexpr int kChainDepth = 16;
constexpr int kTreeDepth = 48;
constexpr size_t kNiceLength = 255;

// The parse is searched a block at a time so that its tables stay small for large pictures;
// back-references still reach into earlier blocks.
constexpr size_t kBlock = size_t(1) << 16;

constexpr int kHashBits = 16;
constexpr size_t kChainSize = 2 * kMediumReach;  // ring of chain links, over the chain's reach
// Ring of tree nodes. It holds one position fewer than the window, so the tree does not offer
// the single farthest distance; the node of i − 16,384 shares its slot with i.
constexpr size_t kTreeSize = kWindow;

enum class Kind : uint8_t { Literal, LiteralRun, Short, Medium, Long };

// How the cheapest path reached a position: the item ending there.
struct Step {
  uint16_t length = 0;
  uint16_t distance = 0;
  Kind kind = Kind::Literal;
};

uint32_t hash3(const uint8_t* p) {
  const uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
  return (v * 2654435761u) >> (32 - kHashBits);
}

// Length of the common prefix of a and b, at most `limit`. a lies before b; the ranges may overlap
// (a back-reference may copy bytes it has itself produced), both lie inside the input.
size_t matchLength(const uint8_t* a, const uint8_t* b, size_t limit) {
  size_t n = 0;
  while (n + 8 <= limit) {
    uint64_t x;
    uint64_t y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) return n + size_t(__builtin_ctzll(x ^ y) >> 3);
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

// The longest of the long form's lengths not above l.
size_t longFormLength(size_t l) {
  if (l >= 4096) return 4096;
  if (l >= 1024) return 1024;
  if (l >= 256) return 256;
  return l;
}

class ItemWriter {
 public:
  explicit ItemWriter(Bytes& out) : out_(out) {}

  void literal(uint8_t b) {
    item(false);
    out_.push_back(b);
  }
  void literalRun(const uint8_t* p, size_t n) {
    item(true);
    out_.push_back(uint8_t(((n - kMinLiteralRun) << 2) | 3));
    out_.insert(out_.end(), p, p + n);
  }
  void shortRef(size_t distance, size_t length) {
    item(true);
    out_.push_back(uint8_t(((distance - 1) << 2) | (length - 2)));
  }
  void mediumRef(size_t distance, size_t length) {
    item(true);
    out_.push_back(uint8_t(0x80 | ((distance - 1) >> 4)));
    out_.push_back(uint8_t((((distance - 1) & 0x0F) << 4) | (length - 3)));
  }
  void longRef(size_t distance, size_t length) {
    item(true);
    out_.push_back(uint8_t(0xC0 | ((distance - 1) >> 8)));
    out_.push_back(uint8_t((distance - 1) & 0xFF));
    out_.push_back(length == 4096   ? 255
                   : length == 1024 ? 254
                   : length == 256  ? 253
                                    : uint8_t(length - 3));
  }

 private:
  // A control byte goes where the reader looks for it: before the first item of each group of
  // eight. Bits of the last group that no item uses stay zero.
  void item(bool token) {
    if (bitsUsed_ == 8) {
      controlAt_ = out_.size();
      out_.push_back(0);
      bitsUsed_ = 0;
    }
    if (token) out_[controlAt_] = uint8_t(out_[controlAt_] | (0x80 >> bitsUsed_));
    ++bitsUsed_;
  }

  Bytes& out_;
  size_t controlAt_ = 0;
  int bitsUsed_ = 8;
};

// A back-reference of one form and distance from `origin` reaches every target from origin + 3 to
// `last` at the same price. Open ranges are kept so that the cheapest one covering the current
// position is at the front: sorted by their last target, each one cheaper than every range that
// ends later (a range that is dearer than one lasting as long is of no use and is dropped).
struct Range {
  uint32_t price = 0;
  uint32_t last = 0;
  uint32_t origin = 0;
  uint16_t distance = 0;
  Kind kind = Kind::Long;
};

class RangeQueue {
 public:
  void clear() {
    ranges_.clear();
    head_ = 0;
  }
  // Drops the ranges that end before position r and gives the cheapest of the rest.
  const Range* cheapestAt(uint32_t r) {
    while (head_ < ranges_.size() && ranges_[head_].last < r) ++head_;
    if (head_ >= 4096) {
      ranges_.erase(ranges_.begin(), ranges_.begin() + std::ptrdiff_t(head_));
      head_ = 0;
    }
    return head_ < ranges_.size() ? &ranges_[head_] : nullptr;
  }
  void add(const Range& range) {
    const auto first = ranges_.begin() + std::ptrdiff_t(head_);
    auto at = std::lower_bound(first, ranges_.end(), range.last,
                               [](const Range& a, uint32_t last) { return a.last < last; });
    if (at != ranges_.end() && at->price <= range.price) return;
    auto from = at;
    while (from != first && std::prev(from)->price >= range.price) --from;
    if (at != ranges_.end() && at->last == range.last) ++at;
    ranges_.insert(ranges_.erase(from, at), range);
  }

 private:
  std::vector<Range> ranges_;
  size_t head_ = 0;
};

// How often a combination's parse checks whether it can still win, in bytes of its input.
constexpr size_t kWeighEvery = 4096;

// What a combination is held to while it is parsed. Every item costs its bytes plus one control
// bit, and the LZ stream takes at least an eighth of that sum in bytes; once the cheapest way to
// produce the combination's start already costs more than eight times the bytes of one that is
// finished, the combination is larger whatever the rest gives, and is left off. That changes
// nothing in the file, only how much is parsed.
struct Weighing {
  // Eight times the bytes of the smallest finished combination, on any thread.
  const std::atomic<uint64_t>* budgetBits = nullptr;
  // The bits of the combination's segments finished so far, on any thread: more of it can only
  // raise the bound.
  std::atomic<uint64_t>* finishedBits = nullptr;
  std::atomic<bool>* givenUp = nullptr;
};

// Parses segments of an LZ stage's input into items. One encoder's tables (over half a
// megabyte) serve every segment one thread parses, picture after picture.
class LzEncoder {
 public:
  LzEncoder()
      : heads_(std::make_unique_for_overwrite<Heads[]>(size_t(1) << kHashBits)),
        chain_(std::make_unique_for_overwrite<int32_t[]>(kChainSize)),
        tree_(std::make_unique_for_overwrite<int32_t[]>(2 * kTreeSize)) {
    std::fill_n(heads_.get(), size_t(1) << kHashBits, Heads{});
  }

  // The items that produce in[from, to), `from` a multiple of kBlock. The window before `from`
  // is entered into the match finder first, so the segment's back-references reach as far as
  // they would had everything before it been parsed in the same pass.
  // Nothing when the weighing gives the segment's combination up.
  std::vector<Step> parseSegment(ByteView in, size_t from, size_t to, const Weighing& weighing) {
    in_ = in.data();
    n_ = in.size();
    weighing_ = &weighing;
    bitsBefore_ = 0;
    const size_t primeFrom = from >= kWindow ? from - kWindow : 0;
    prime(primeFrom, from);
    std::vector<Step> items;
    for (size_t start = from; start < to; start += kBlock) {
      const size_t end = std::min(to, start + kBlock);
      if (!parseBlock(start, end)) {
        items.clear();
        break;
      }
      collectBlock(start, end, items);
      bitsBefore_ += price_[end - start];
    }
    if (weighing.finishedBits && !items.empty()) *weighing.finishedBits += bitsBefore_;
    emptyHeads(primeFrom, to);
    return items;
  }

 private:
  // The longest match found within the reach of one back-reference form.
  struct Best {
    size_t length = 0;
    size_t distance = 0;
  };
  struct Matches {
    Best near, mid, far;  // within 32, 1,024 and 16,384 bytes
    void add(size_t length, size_t distance) {
      if (distance <= kShortReach && length > near.length) near = {length, distance};
      if (distance <= kMediumReach && length > mid.length) mid = {length, distance};
      if (length > far.length) far = {length, distance};
    }
  };

  // Walks the hash chain of position i nearest first, for the short and medium forms only (the
  // tree finds the long matches), and links i into it.
  void searchChain(size_t i, size_t maxLength, Matches& m) {
    if (i + 3 > n_) return;
    Heads& heads = heads_[hash3(in_ + i)];
    int32_t j = heads.chain;
    chain_[i % kChainSize] = j;
    heads.chain = int32_t(i);
    const size_t limit = std::min(maxLength, kMediumMaxLength);
    if (limit < 3) return;
    for (int depth = 0; j >= 0 && depth < kChainDepth; ++depth) {
      const size_t d = i - size_t(j);
      if (d > kMediumReach) break;
      // A candidate only helps if it is longer than the best of a form that reaches it; once
      // nothing can, the farther ones cannot either.
      const size_t need = d <= kShortReach ? std::min(m.near.length, m.mid.length) : m.mid.length;
      if (need >= limit) break;
      if (in_[size_t(j) + need] == in_[i + need]) m.add(matchLength(in_ + j, in_ + i, limit), d);
      j = chain_[size_t(j) % kChainSize];
    }
  }

  // Inserts position i into the binary tree of the window's suffixes (ordered by their first
  // kNiceLength bytes) and collects the matches met on the way down.
  void searchTree(size_t i, size_t maxLength, Matches& m) {
    const size_t limit = std::min(kNiceLength, n_ - i);
    if (limit < 3) return;
    Heads& heads = heads_[hash3(in_ + i)];
    int32_t cur = heads.tree;
    heads.tree = int32_t(i);
    int32_t* left = &tree_[2 * (i % kTreeSize)];  // where the next smaller suffix is hung
    int32_t* right = left + 1;                    // where the next larger suffix is hung
    size_t lenLeft = 0;
    size_t lenRight = 0;
    for (int depth = kTreeDepth;; --depth) {
      if (cur < 0 || i - size_t(cur) >= kTreeSize || depth == 0) {
        *left = *right = -1;
        return;
      }
      const size_t d = i - size_t(cur);
      int32_t* node = &tree_[2 * (size_t(cur) % kTreeSize)];
      const uint8_t* candidate = in_ + cur;
      size_t len = std::min(lenLeft, lenRight);
      len += matchLength(candidate + len, in_ + i + len, limit - len);
      m.add(std::min(len, maxLength), d);
      if (len >= limit) {
        // Equal as far as the tree looks: i takes the candidate's place.
        *left = node[0];
        *right = node[1];
        return;
      }
      if (candidate[len] < in_[i + len]) {
        *left = cur;
        left = node + 1;
        cur = *left;
        lenLeft = len;
      } else {
        *right = cur;
        right = node;
        cur = *right;
        lenRight = len;
      }
    }
  }

  // Enters positions [from, to) into the tree and the chains without parsing them.
  void prime(size_t from, size_t to) {
    Matches unused;
    for (size_t i = from; i < to; ++i) {
      searchTree(i, n_ - i, unused);
      skip(i);
    }
  }

  // The nearest earlier position within the short form's reach whose two bytes are those at i,
  // or −1. Every position before i back to the primed window's start is a candidate, so looking
  // at the 32 before i is all a table of the latest position of each pair would tell.
  int32_t nearestPair(size_t i) const {
    if (i + 2 > n_) return -1;
    const uint8_t* p = in_ + i;
    if (i >= kShortReach) {
#if defined(__SSE2__)
      // Bit k of the mask: the pair at i − 32 + k equals the pair at i.
      const __m128i first = _mm_set1_epi8(char(p[0]));
      const __m128i second = _mm_set1_epi8(char(p[1]));
      const uint8_t* q = p - kShortReach;
      auto pairs = [&](const uint8_t* at) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        return uint32_t(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second))));
      };
      const uint32_t mask = pairs(q) | (pairs(q + 16) << 16);
      if (mask == 0) return -1;
      return int32_t(i - kShortReach + size_t(31 - __builtin_clz(mask)));
#endif
    }
    const uint16_t pair = loadU16(p);
    for (size_t d = 1; d <= std::min(i, kShortReach); ++d)
      if (loadU16(p - d) == pair) return int32_t(i - d);
    return -1;
  }

  void search(size_t i, size_t maxLength, Matches& m) {
    m = {};
    const int32_t j2 = nearestPair(i);
    if (j2 >= 0 && maxLength >= 2)
      m.add(matchLength(in_ + j2, in_ + i, std::min<size_t>(maxLength, 4)), i - size_t(j2));
    searchTree(i, maxLength, m);
    searchChain(i, maxLength, m);
    // The tree compares no further than `nice`; the long forms reach 4,096.
    if (m.far.length >= kNiceLength && maxLength > m.far.length)
      m.far.length = matchLength(in_ + i - m.far.distance, in_ + i, maxLength);
  }

  // Links a position into the chain without searching it.
  void skip(size_t i) {
    if (i + 3 <= n_) {
      Heads& heads = heads_[hash3(in_ + i)];
      chain_[i % kChainSize] = heads.chain;
      heads.chain = int32_t(i);
    }
  }

  // Leaves every head empty for the next segment. A small segment empties only the heads its
  // positions hashed to rather than the whole table, which would cost more than parsing it.
  // The chain links and tree nodes need no emptying: they are reached only through heads, so
  // the ones read are always ones the segment has written.
  void emptyHeads(size_t from, size_t to) {
    if (to - from >= (size_t(1) << kHashBits) / 4) {
      std::fill_n(heads_.get(), size_t(1) << kHashBits, Heads{});
      return;
    }
    for (size_t i = from; i + 3 <= std::min(to, n_); ++i) heads_[hash3(in_ + i)] = Heads{};
  }

  int64_t runBase(size_t s) const { return int64_t(price_[s]) - 8 * int64_t(s); }

  void relax(size_t from, size_t to, uint32_t bits, Step step) {
    const uint32_t p = price_[from] + bits;
    if (p < price_[to]) {
      price_[to] = p;
      steps_[to] = step;
    }
  }

  // At every kWeighEvery positions r of a block: false when the combination cannot win. Every
  // path to the block's end has an item that starts at most 4,095 positions before r and ends at
  // r or after it, so it costs no less than the cheapest price there.
  bool canStillWin(size_t r) const {
    const Weighing& w = *weighing_;
    if (w.givenUp->load(std::memory_order_relaxed)) return false;
    const uint64_t budget = w.budgetBits->load(std::memory_order_relaxed);
    if (budget == std::numeric_limits<uint64_t>::max()) return true;
    const size_t from = r >= kMaxLength - 1 ? r - (kMaxLength - 1) : 0;
    const uint32_t least = *std::min_element(price_.begin() + std::ptrdiff_t(from),
                                             price_.begin() + std::ptrdiff_t(r) + 1);
    if (w.finishedBits->load(std::memory_order_relaxed) + bitsBefore_ + least <= budget)
      return true;
    w.givenUp->store(true, std::memory_order_relaxed);
    return false;
  }

  // Finds the cheapest items for [start, end); the tables are indexed from start. False when
  // the weighing gives the combination up.
  bool parseBlock(size_t start, size_t end) {
    const size_t len = end - start;
    price_.assign(len + 1, std::numeric_limits<uint32_t>::max());
    steps_.assign(len + 1, Step{});
    price_[0] = 0;
    size_t searchFrom = start;
    // Literal runs are pulled rather than pushed: a run ending at r may start anywhere in
    // [r − 40, r − 9], and the cheapest start is the minimum of price − 8·start over that window,
    // kept in a monotonic queue.
    runStarts_.clear();
    size_t runHead = 0;
    ranges_.clear();
    pending_ = {};
    for (size_t i = start; i < end; ++i) {
      const size_t r = i - start;
      const size_t left = end - i;
      if (r >= kMinLiteralRun) {
        const size_t s = r - kMinLiteralRun;
        const int64_t v = runBase(s);
        while (runStarts_.size() > runHead && runBase(runStarts_.back()) >= v)
          runStarts_.pop_back();
        runStarts_.push_back(s);
        while (runStarts_[runHead] + kMaxLiteralRun < r) ++runHead;
        const size_t s0 = runStarts_[runHead];
        const int64_t p = runBase(s0) + kRunBaseBits + 8 * int64_t(r);
        if (p < int64_t(price_[r])) {
          price_[r] = uint32_t(p);
          steps_[r] = {uint16_t(r - s0), 0, Kind::LiteralRun};
        }
      }
      // Ranges opened three positions back start to count here.
      if (r >= 3) {
        for (const Range& opened : pending_[(r - 3) % 4])
          if (opened.last != 0) ranges_.add(opened);
      }
      pending_[r % 4] = {};
      if (const Range* best = ranges_.cheapestAt(uint32_t(r)); best && best->price < price_[r]) {
        price_[r] = best->price;
        steps_[r] = {uint16_t(r - best->origin), best->distance, best->kind};
      }
      if (r % kWeighEvery == 0 && r != 0 && !canStillWin(r)) return false;

      relax(r, r + 1, kLiteralBits, {1, 0, Kind::Literal});
      if (i < searchFrom) {
        // Inside a long match the position is not searched, but it still goes into the tree:
        // a later copy of these bytes can only be found where the tree holds their first copy.
        // Not inside a run of one colour, though: there every position repeats the one three
        // bytes back, the run's start stands for all of them, and inserting each would cost a
        // full comparison.
        const bool repeatsPixelBack =
            i >= 3 && i + 8 <= n_ && std::memcmp(in_ + i, in_ + i - 3, 8) == 0;
        if (!repeatsPixelBack) {
          Matches unused;
          searchTree(i, left, unused);
        }
        skip(i);
      } else {
        Matches m;
        search(i, std::min(kMaxLength, left), m);
        if (m.far.length >= kNiceLength) {
          const size_t l = longFormLength(m.far.length);
          relax(r, r + l, kLongBits, {uint16_t(l), uint16_t(m.far.distance), Kind::Long});
          searchFrom = i + l;
        } else {
          relaxMatches(r, m);
        }
      }
    }
    return true;
  }

  // The short form's few lengths one by one, the medium and long forms as ranges, each only for
  // lengths that a cheaper form does not already give.
  void relaxMatches(size_t r, const Matches& m) {
    const uint16_t nd = uint16_t(m.near.distance);
    const size_t shortTop = std::min<size_t>(4, m.near.length);
    for (size_t l = 2; l <= shortTop; ++l)
      relax(r, r + l, kShortBits, {uint16_t(l), nd, Kind::Short});
    const size_t midTop = std::min(kMediumMaxLength, m.mid.length);
    auto& opened = pending_[r % 4];
    if (midTop >= 3 && midTop > shortTop)
      opened[0] = {price_[r] + kMediumBits, uint32_t(r + midTop), uint32_t(r),
                   uint16_t(m.mid.distance), Kind::Medium};
    const size_t longTop = std::min<size_t>(255, m.far.length);
    const uint16_t fd = uint16_t(m.far.distance);
    if (longTop >= 3 && longTop > std::max(shortTop, midTop))
      opened[1] = {price_[r] + kLongBits, uint32_t(r + longTop), uint32_t(r), fd, Kind::Long};
  }

  // Appends the cheapest path's items for [start, end) in order.
  void collectBlock(size_t start, size_t end, std::vector<Step>& items) {
    const size_t first = items.size();
    for (size_t r = end - start; r > 0; r -= steps_[r].length) items.push_back(steps_[r]);
    std::reverse(items.begin() + std::ptrdiff_t(first), items.end());
  }

  const uint8_t* in_ = nullptr;
  size_t n_ = 0;
  // The latest position of each hash in the chain and the root of its tree, side by side so
  // that one position's search reads one cache line of them; −1 for none.
  struct Heads {
    int32_t chain = -1;
    int32_t tree = -1;
  };
  std::unique_ptr<Heads[]> heads_;
  std::unique_ptr<int32_t[]> chain_;
  std::unique_ptr<int32_t[]> tree_;
  std::vector<uint32_t> price_;
  std::vector<Step> steps_;
  std::vector<size_t> runStarts_;
  RangeQueue ranges_;
  const Weighing* weighing_ = nullptr;
  uint64_t bitsBefore_ = 0;  // the cost of the segment's blocks before the current one
  // Ranges opened at each of the last four positions (medium, long); last = 0 when none.
  std::array<std::array<Range, 2>, 4> pending_{};
};

// Writes the items of consecutive segments of `in` as one LZ stream.
Bytes writeItems(ByteView in, const std::vector<std::vector<Step>>& segments) {
  Bytes out;
  out.reserve(in.size() / 2 + 64);
  ItemWriter w(out);
  size_t pos = 0;
  for (const auto& items : segments)
    for (const Step& it : items) {
      switch (it.kind) {
        case Kind::Literal:
          w.literal(in[pos]);
          break;
        case Kind::LiteralRun:
          w.literalRun(in.data() + pos, it.length);
          break;
        case Kind::Short:
          w.shortRef(it.distance, it.length);
          break;
        case Kind::Medium:
          w.mediumRef(it.distance, it.length);
          break;
        case Kind::Long:
          w.longRef(it.distance, it.length);
          break;
      }
      pos += it.length;
    }
  return out;
}

// Segments are parsed independently, each on whichever core is free. Their size is fixed, not
// taken from the number of cores, so that a picture packs to the same bytes on every machine.
constexpr size_t kSegment = 2 * kBlock;

// A thread costs tens of microseconds to start; parsing this many bytes takes a millisecond.
constexpr size_t kThreadsFrom = 16384;

size_t segmentCount(size_t n) { return std::max<size_t>(1, (n + kSegment - 1) / kSegment); }

// Runs task(0) … task(count − 1) on up to one thread per core (or maxThreads), each thread with
// its own encoder tables. Below kThreadsFrom bytes in all, starting threads would cost more than
// it saves, and everything runs on the calling thread.
void runOnAllCores(size_t count, size_t bytes, unsigned maxThreads,
                   const std::function<void(size_t, LzEncoder&)>& task) {
  const size_t cores =
      maxThreads != 0 ? maxThreads : std::max(1u, std::thread::hardware_concurrency());
  const size_t threads = bytes < kThreadsFrom ? 1 : std::min(count, cores);
  std::atomic<size_t> next{0};
  auto worker = [&] {
    // Kept by the thread, so that a tool packing picture after picture on one thread sets up
    // the tables once.
    thread_local LzEncoder encoder;
    for (size_t k = next++; k < count; k = next++) task(k, encoder);
  };
  std::vector<std::jthread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
}

// ---- Run stage ----------------------------------------------------------------------------------

constexpr size_t kMaxCopy = 128;
constexpr size_t kMaxUnits = 8192;

// Whole units of size u that repeat the u bytes at p, at most kMaxUnits.
size_t unitsAt(const uint8_t* p, size_t left, size_t u) {
  if (left < u) return 0;
  const size_t limit = std::min(left, kMaxUnits * u);
  return (u + matchLength(p, p + u, limit - u)) / u;
}

Bytes runEncode(ByteView in) {
  Bytes out;
  out.reserve(in.size() + in.size() / 64 + 16);
  const uint8_t* p = in.data();
  const size_t n = in.size();
  size_t pending = 0;  // start of the bytes not yet written
  auto flushCopies = [&](size_t upTo) {
    while (pending < upTo) {
      const size_t k = std::min(kMaxCopy, upTo - pending);
      out.push_back(uint8_t(k - 1));
      out.insert(out.end(), p + pending, p + pending + k);
      pending += k;
    }
  };
  size_t i = 0;
  while (i < n) {
    // The unit size that saves most over its own 2 + u bytes. Runs of as few as two pixels pay:
    // the LZ stage then sees one short item where it would have seen the pixels.
    size_t bestUnit = 0;
    size_t bestCount = 0;
    size_t bestGain = 0;
    for (size_t u = 1; u <= 4; ++u) {
      const size_t count = unitsAt(p + i, n - i, u);
      const size_t covered = count * u;
      if (count < 2 || covered < u + 3) continue;
      const size_t gain = covered - (2 + u);
      if (gain > bestGain) {
        bestGain = gain;
        bestUnit = u;
        bestCount = count;
      }
    }
    if (bestUnit == 0) {
      ++i;
      continue;
    }
    flushCopies(i);
    const size_t c = bestCount - 1;
    out.push_back(uint8_t(0x80 | ((bestUnit - 1) << 5) | (c >> 8)));
    out.push_back(uint8_t(c & 0xFF));
    out.insert(out.end(), p + i, p + i + bestUnit);
    i += bestCount * bestUnit;
    pending = i;
  }
  flushCopies(n);
  return out;
}

// ---- Delta stage --------------------------------------------------------------------------------

Bytes deltaEncode(ByteView in) {
  Bytes out(in.begin(), in.end());
  for (size_t i = 3; i < in.size(); ++i) out[i] = uint8_t(in[i] - in[i - 3]);
  return out;
}

// ---- The file -----------------------------------------------------------------------------------

std::vector<bool> choices(StageChoice c) {
  switch (c) {
    case StageChoice::Off:
      return {false};
    case StageChoice::On:
      return {true};
    case StageChoice::Automatic:
      break;
  }
  return {false, true};
}

// One combination of the stages, and what it makes of the picture.
struct Trial {
  bool delta = false;
  bool run = false;
  Bytes stageInput;  // what the LZ stage compresses
  uint32_t intermediateLength = 0;
  std::vector<std::vector<Step>> segments;
  Bytes payload;
  std::unique_ptr<std::atomic<uint64_t>> finishedBits = std::make_unique<std::atomic<uint64_t>>(0);
  // Bytes of the finished segments' items and how many there are, and the segments still to go.
  std::unique_ptr<std::atomic<size_t>> itemBytes = std::make_unique<std::atomic<size_t>>(0);
  std::unique_ptr<std::atomic<size_t>> items = std::make_unique<std::atomic<size_t>>(0);
  std::unique_ptr<std::atomic<size_t>> segmentsLeft = std::make_unique<std::atomic<size_t>>(0);
  std::unique_ptr<std::atomic<bool>> givenUp = std::make_unique<std::atomic<bool>>(false);
};

// Bits of the order-0 entropy of `in`. It does not tell how well the LZ stage will do, only which
// combination is likely to do best, and so which to pack first.
double entropyBits(ByteView in) {
  std::array<size_t, 256> counts{};
  for (uint8_t b : in) ++counts[b];
  double bits = 0;
  for (size_t c : counts)
    if (c != 0) bits += double(c) * std::log2(double(in.size()) / double(c));
  return bits;
}

size_t itemSize(const Step& it) {
  switch (it.kind) {
    case Kind::Literal:
    case Kind::Short:
      return 1;
    case Kind::LiteralRun:
      return 1 + it.length;
    case Kind::Medium:
      return 2;
    case Kind::Long:
      return 3;
  }
  return 0;
}

// Parses the segments of the trials, in the order given, on all cores. A trial that finishes
// lowers the budget the unfinished ones are held to.
void parseTrials(std::vector<Trial>& trials, const std::vector<size_t>& order,
                 unsigned maxThreads) {
  struct Task {
    size_t trial, segment;
  };
  std::vector<Task> tasks;
  size_t bytes = 0;
  for (size_t k : order) {
    for (size_t s = 0; s < trials[k].segments.size(); ++s) tasks.push_back({k, s});
    *trials[k].segmentsLeft = trials[k].segments.size();
    bytes += trials[k].stageInput.size();
  }
  std::atomic<uint64_t> budgetBits{std::numeric_limits<uint64_t>::max()};
  runOnAllCores(tasks.size(), bytes, maxThreads, [&](size_t k, LzEncoder& encoder) {
    Trial& t = trials[tasks[k].trial];
    if (t.givenUp->load(std::memory_order_relaxed)) return;
    Weighing weighing;
    weighing.budgetBits = &budgetBits;
    weighing.finishedBits = t.finishedBits.get();
    weighing.givenUp = t.givenUp.get();
    const size_t from = tasks[k].segment * kSegment;
    const size_t to = std::min(t.stageInput.size(), from + kSegment);
    std::vector<Step> items = encoder.parseSegment(t.stageInput, from, to, weighing);
    if (t.givenUp->load(std::memory_order_relaxed)) return;
    size_t itemBytes = 0;
    for (const Step& it : items) itemBytes += itemSize(it);
    const size_t allBytes = *t.itemBytes += itemBytes;
    const size_t allItems = *t.items += items.size();
    t.segments[tasks[k].segment] = std::move(items);
    // The last segment to finish sees every other segment's counts in the sums.
    if (--*t.segmentsLeft != 0) return;
    const uint64_t bits = 8 * uint64_t(allBytes + (allItems + 7) / 8);
    uint64_t budget = budgetBits.load();
    while (bits < budget && !budgetBits.compare_exchange_weak(budget, bits)) {
    }
  });
}

}  // namespace

std::optional<Bytes> encodePackedPicture(const Bitmap& picture, PackOptions options) {
  if (picture.width() > 0xFFFF || picture.height() > 0xFFFF) return std::nullopt;
  if (picture.byteSize() > kMaxPackedPictureBytes) return std::nullopt;

  // What the stages do to the LZ stage's input cannot be told from the pixels, so every
  // combination asked for is packed and the smallest kept. The one likely to win is packed
  // first, and each is left off as soon as it can no longer be smaller than one finished (see
  // Weighing). Which are left off may depend on the order threads finish in, never which wins.
  const ByteView pixels = picture.bytes();
  const Bytes deltas = options.delta == StageChoice::Off ? Bytes{} : deltaEncode(pixels);
  std::vector<Trial> trials;
  for (bool delta : choices(options.delta))
    for (bool run : choices(options.run)) {
      Trial t;
      t.delta = delta;
      t.run = run;
      const ByteView input = delta ? ByteView(deltas) : pixels;
      if (run) {
        t.stageInput = runEncode(input);
        t.intermediateLength = uint32_t(t.stageInput.size());
      } else {
        t.stageInput.assign(input.begin(), input.end());
      }
      t.segments.resize(segmentCount(t.stageInput.size()));
      trials.push_back(std::move(t));
    }
  std::vector<size_t> order(trials.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  if (trials.size() > 1) {
    std::vector<double> guesses;
    for (const Trial& t : trials) guesses.push_back(entropyBits(t.stageInput));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return guesses[a] < guesses[b]; });
  }
  parseTrials(trials, order, options.threads);

  // The first of equal sizes wins: it has fewer stages to decode.
  const Trial* best = nullptr;
  for (Trial& t : trials) {
    if (t.givenUp->load()) continue;
    t.payload = writeItems(t.stageInput, t.segments);
    if (!best || t.payload.size() < best->payload.size()) best = &t;
  }

  ByteWriter w;
  w.u16(0);  // not read by the engine
  w.u8(uint8_t((best->run ? kPackedRunFlag : 0) | (best->delta ? kPackedDeltaFlag : 0)));
  w.u8(3);
  w.u32(uint32_t(best->payload.size()));
  w.u32(best->intermediateLength);
  w.u16(uint16_t(picture.width()));
  w.u16(uint16_t(picture.height()));
  w.bytes(best->payload);
  return w.take();
}

}  // namespace zorvel
