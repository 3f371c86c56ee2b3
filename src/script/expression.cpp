#include "script/expression.h"

#include <string>

#include "base/sjis.h"

namespace zorvel {

namespace {

enum class Op { kAdd, kSub, kMul, kDiv, kMod, kAnd, kOr, kXor };

// Wrap-around arithmetic on the bit patterns: scripts rely on overflow wrapping, and the two
// quotients that do not fit (INT_MIN / -1, INT_MIN % -1) must not trap.
int32_t apply(Op op, int32_t acc, int32_t operand) {
  const uint32_t a = uint32_t(acc);
  const uint32_t b = uint32_t(operand);
  switch (op) {
    case Op::kAdd:
      return int32_t(a + b);
    case Op::kSub:
      return int32_t(a - b);
    case Op::kMul:
      return int32_t(a * b);
    case Op::kDiv:
      if (operand == 0) return acc;
      if (operand == -1) return int32_t(0u - a);
      return acc / operand;
    case Op::kMod:
      if (operand == 0) return acc;
      if (operand == -1) return 0;
      return acc % operand;
    case Op::kAnd:
      return int32_t(a & b);
    case Op::kOr:
      return int32_t(a | b);
    case Op::kXor:
      return int32_t(a ^ b);
  }
  return acc;
}

bool isTerminator(char c) {
  switch (c) {
    case '\0':
    case '!':
    case '&':
    case ',':
    case ';':
    case '<':
    case '=':
    case '>':
    case ']':
    case '|':
      return true;
    default:
      return false;
  }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number in exactly `count` bytes at `pos`; false when the text is shorter or a byte
// is not a digit.
bool fixedNumber(std::string_view text, size_t pos, size_t count, int64_t& n) {
  if (pos > text.size() || text.size() - pos < count) return false;
  n = 0;
  for (size_t k = 0; k < count; ++k) {
    const char c = text[pos + k];
    if (!isDigit(c)) return false;
    n = n * 10 + (c - '0');
  }
  return true;
}

// Upper case without blanks, tabs or full-width spaces, up to a NUL; two-byte characters are
// kept whole so that a trail byte is neither upper-cased nor taken for a blank.
std::string prepareAssignments(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t b = uint8_t(text[i]);
    if (b == 0) break;
    if (isSjisLeadByte(b) && i + 1 < text.size() && text[i + 1] != '\0') {
      const uint8_t trail = uint8_t(text[i + 1]);
      if (!(b == 0x81 && trail == 0x40)) {
        out += char(b);
        out += char(trail);
      }
      ++i;
      continue;
    }
    if (b == ' ' || b == '\t') continue;
    out += (b >= 'a' && b <= 'z') ? char(b - 32) : char(b);
  }
  return out;
}

AssignResult assignOne(std::string_view s, VariableBanks& banks, Random& random) {
  AssignResult result;
  if (s.empty()) return result;
  const char bank = s[0];
  const size_t width = bank == 'T' ? 4 : bank == 'G' ? 1 : 3;
  int64_t n = 0;
  const bool indexOk = fixedNumber(s, 1, width, n);
  // The byte after the index stands for "="; it is skipped whatever it is.
  const size_t exprStart = 1 + width + 1;
  const int32_t value =
      evaluate(exprStart < s.size() ? s.substr(exprStart) : std::string_view(), banks, random);
  if (!indexOk) return result;

  int64_t index = -1;
  switch (bank) {
    case 'V':
      index = VariableBanks::kVBase + n;
      break;
    case 'S':
      index = VariableBanks::kSBase + n;
      break;
    case 'G':
      index = VariableBanks::kGBase + n;
      break;
    case 'P':
      index = banks.v(n);
      break;
    case 'F':
    case 'E':
    case 'T': {
      const FlagBank fb = bank == 'F' ? FlagBank::F : bank == 'E' ? FlagBank::E : FlagBank::T;
      if (value == 0 || value == 1) banks.setFlag(fb, n, value == 1);
      return result;
    }
    default:
      return result;
  }
  if (index < 0 || index >= VariableBanks::kIntegerCount) return result;
  banks.setInteger(index, value);
  result.saveLoadStateTouched = index == VariableBanks::sIndex(Sys::SaveLoadPermission) ||
                                index == VariableBanks::sIndex(Sys::SavingAllowed);
  return result;
}

enum class Comparison { kNone, kEq, kNe, kLt, kLe, kGt, kGe };

bool compare(Comparison c, int32_t l, int32_t r) {
  switch (c) {
    case Comparison::kEq:
      return l == r;
    case Comparison::kNe:
      return l != r;
    case Comparison::kLt:
      return l < r;
    case Comparison::kLe:
      return l <= r;
    case Comparison::kGt:
      return l > r;
    case Comparison::kGe:
      return l >= r;
    case Comparison::kNone:
      break;
  }
  return false;
}

// The condition text as it is evaluated: after an optional "(", up to ")" or NUL, at most 100
// bytes of the source, a–z upper-cased and ASCII blanks dropped.
std::string prepareCondition(std::string_view text) {
  size_t i = (!text.empty() && text[0] == '(') ? 1 : 0;
  std::string out;
  bool trail = false;
  for (size_t k = 0; k < 100 && i < text.size(); ++k, ++i) {
    const uint8_t b = uint8_t(text[i]);
    if (trail) {
      out += char(b);
      trail = false;
      continue;
    }
    if (b == ')' || b == 0) break;
    if (b == ' ') continue;
    trail = isSjisLeadByte(b);
    out += (b >= 'a' && b <= 'z') ? char(b - 32) : char(b);
  }
  return out;
}

}  // namespace

Evaluation evaluateExpression(std::string_view text, const VariableBanks& banks, Random& random) {
  int32_t acc = 0;
  int32_t operand = 0;
  Op pending = Op::kAdd;
  bool valid = true;
  size_t i = 0;

  auto operatorAt = [&](Op op, size_t length) {
    acc = apply(pending, acc, operand);
    pending = op;
    operand = 0;
    i += length;
  };
  // A term whose digits are missing spoils the expression; the scan goes on after its letter so
  // that the expression still ends at its own terminator.
  auto term = [&](size_t digits, auto&& valueOf) {
    int64_t n = 0;
    if (fixedNumber(text, i + 1, digits, n)) {
      operand = valueOf(n);
      i += 1 + digits;
    } else {
      valid = false;
      ++i;
    }
  };

  while (i < text.size()) {
    const char c = text[i];
    if (isTerminator(c)) break;
    if (isDigit(c)) {
      operand = int32_t(uint32_t(operand) * 10u + uint32_t(c - '0'));
      ++i;
      continue;
    }
    switch (c) {
      case 'V':
        term(3, [&](int64_t n) { return banks.v(n); });
        break;
      case 'S':
        term(3, [&](int64_t n) { return banks.s(n); });
        break;
      case 'P':
        term(3, [&](int64_t n) { return banks.integer(banks.v(n)); });
        break;
      case 'G':
        term(1, [&](int64_t n) { return banks.g(n); });
        break;
      case 'F':
        term(3, [&](int64_t n) { return int32_t(banks.f.test(n)); });
        break;
      case 'E':
        term(3, [&](int64_t n) { return int32_t(banks.e.test(n)); });
        break;
      case 'T':
        term(4, [&](int64_t n) { return int32_t(banks.t.test(n)); });
        break;
      case 'R': {
        size_t digits = 0;
        int32_t n = 0;
        while (digits < 6 && i + 1 + digits < text.size() && isDigit(text[i + 1 + digits])) {
          n = n * 10 + (text[i + 1 + digits] - '0');
          ++digits;
        }
        if (digits == 0) {
          valid = false;
          ++i;
          break;
        }
        // Every R term draws, R0 included, so the sequence of draws does not depend on values.
        const int draw = random.next();
        operand = n == 0 ? 0 : draw % n;
        i += 1 + digits;
        break;
      }
      case '+':
        operatorAt(Op::kAdd, 1);
        break;
      case '-':
        operatorAt(Op::kSub, 1);
        break;
      case '*':
        operatorAt(Op::kMul, 1);
        break;
      case '/':
        operatorAt(Op::kDiv, 1);
        break;
      case '%':
        operatorAt(Op::kMod, 1);
        break;
      case '_': {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (next == '&') {
          operatorAt(Op::kAnd, 2);
        } else if (next == '|') {
          operatorAt(Op::kOr, 2);
        } else if (next == 'X') {
          operatorAt(Op::kXor, 2);
        } else {
          ++i;  // a lone "_" is ignored; the byte after it is read normally
        }
        break;
      }
      default:
        valid = false;
        ++i;
        break;
    }
  }
  acc = apply(pending, acc, operand);
  return Evaluation{valid ? acc : 0, valid, i};
}

AssignResult assign(std::string_view text, VariableBanks& banks, Random& random) {
  const std::string prepared = prepareAssignments(text);
  std::string_view rest = prepared;
  AssignResult result;
  while (true) {
    if (assignOne(rest, banks, random).saveLoadStateTouched) result.saveLoadStateTouched = true;
    const size_t semicolon = rest.find(';');
    if (semicolon == std::string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
  return result;
}

bool condition(std::string_view text, const VariableBanks& banks, Random& random) {
  const std::string prepared = prepareCondition(text);
  std::string_view rest = prepared;
  auto at = [&](size_t k) { return k < rest.size() ? rest[k] : '\0'; };
  while (true) {
    const Evaluation left = evaluateExpression(rest, banks, random);
    size_t p = left.end;
    Comparison cmp = Comparison::kNone;
    switch (at(p)) {
      case '=':
        cmp = Comparison::kEq;
        p += at(p + 1) == '=' ? 2 : 1;
        break;
      case '!':
        cmp = Comparison::kNe;
        p += at(p + 1) == '=' ? 2 : 1;
        break;
      case '<':
        cmp = at(p + 1) == '=' ? Comparison::kLe : Comparison::kLt;
        p += cmp == Comparison::kLe ? 2 : 1;
        break;
      case '>':
        cmp = at(p + 1) == '=' ? Comparison::kGe : Comparison::kGt;
        p += cmp == Comparison::kGe ? 2 : 1;
        break;
      default:
        break;  // no comparison operator: the comparison is false
    }
    size_t decider = p;
    bool truth = false;
    if (cmp != Comparison::kNone) {
      const Evaluation right =
          evaluateExpression(p < rest.size() ? rest.substr(p) : std::string_view(), banks, random);
      decider = p + right.end;
      truth = compare(cmp, left.value, right.value);
    }
    const char d = at(decider);
    if (d == '\0') return truth;
    if (d == '&' && !truth) return false;
    if (d == '|' && truth) return true;
    // Nothing after the joining character: the last comparison decides.
    if (decider + 1 >= rest.size()) return truth;
    rest.remove_prefix(decider + 1);
  }
}

}  // namespace zorvel
