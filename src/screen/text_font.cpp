/*
 * Loads a font file, then measures, wraps and draws UTF-8 text with it into an image of alpha
 * values. Loading moves the bytes into the font's state, runs the checker over them and only then
 * starts the rasterizer; a damaged kerning table is switched off, while other damage refuses the
 * font. The rasterizer keeps pointing into those bytes, so they must stay unchanged for as long as
 * the font lives. Measuring and drawing both begin by wrapping, and they share one glyph lookup
 * and one width sum, so a change to either must keep the two in step.
 */
#include "screen/text_font.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <span>

#include "engine/file_bytes.h"

// The rasterizer is a single header; its implementation is compiled here, once, with its own
// warnings kept out of ours. Its functions are private to this file, and the ones not called here
// are reported unused only at the file's end, so that warning stays off for the whole file.
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow=local"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
// The fonts are checked before the rasterizer reads them; what the checks let through is read
// the same in every build (its own asserts would stop a debug build on a byte a release build
// reads as zero).
#define STBTT_assert(x) static_cast<void>(0)
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace prowl {

namespace {

// Font files store numbers with the high byte first: 0x01 0x02 reads as 258. Neither this nor be32
// knows where the data ends, so callers check the room before reading.
uint16_t be16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t be32(const unsigned char* p) {
  // The top byte is widened before its shift, since 0x80 or more moved up 24 bits would not fit a
  // signed int.
  return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// An offset from the start of the file. A missing tag and an empty table both have zero length, so
// `found` tells them apart.
struct table {
  std::size_t at = 0, length = 0;
  bool found = false;
};

// Every table the rasterizer reads, checked to lie inside the file and to hold what it claims,
// so that reading a glyph, its metrics or its kerning never leaves the file's bytes. Empty when
// the font may be given to the rasterizer; else why not.
class font_checker {
 public:
  // Keeps a view, not a copy: the bytes must outlive the checker.
  explicit font_checker(std::span<const unsigned char> b) : b_(b) {}

  // Works from the directory inwards: table ranges, header sizes, glyph counts, then character
  // maps and outlines, each step relying on those before it. It fills `tables_`, so it must run
  // before kern_readable and gpos_readable, which would otherwise find no tables and pass.
  std::string problem() {
    if (b_.size() < 12) return "too short to be a font";
    const uint32_t version = be32(&b_[0]);
    if (version == 0x74746366) return "a font collection (one face a file is read)";
    if (version != 0x00010000 && version != 0x74727565 && version != 0x4F54544F)
      return "not a TrueType or OpenType font";
    const std::size_t count = be16(&b_[4]);
    // The header takes 12 bytes and each directory entry 16, so ten tables need 172 bytes.
    if (count == 0 || 12 + 16 * count > b_.size()) return "its table directory runs past the file";
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned char* r = &b_[12 + 16 * i];
      const std::size_t at = be32(r + 8), length = be32(r + 12);
      // Subtracting after `at` is known to be in range keeps the sum from wrapping where size_t is
      // 32 bits. In a file of 1000 bytes, a table at 900 may be 100 long but not 101.
      if (at > b_.size() || length > b_.size() - at) {
        std::string tag(reinterpret_cast<const char*>(r), 4);
        // The tag comes straight from the file, so unprintable bytes are replaced before it enters
        // a message.
        for (char& c : tag)
          if (c < 0x20 || c > 0x7e) c = '?';
        return "table '" + tag + "' runs past the file";
      }
      // The first of a repeated tag is the one the rasterizer finds.
      tables_.emplace(std::string(reinterpret_cast<const char*>(r), 4), table{at, length, true});
    }
    // Looking up a tag the font lacks adds an entry with `found` false, so optional tables can be
    // asked for in the same way.
    for (const char* need : {"cmap", "head", "hhea", "hmtx", "maxp"})
      if (!tables_[need].found) return std::string("no '") + need + "' table";
    const table head = tables_["head"], maxp = tables_["maxp"], hhea = tables_["hhea"],
                hmtx = tables_["hmtx"];
    if (head.length < 54 || maxp.length < 6 || hhea.length < 36)
      return "a header table is cut short";
    glyphs_ = be16(&b_[maxp.at + 4]);
    const std::size_t metrics = be16(&b_[hhea.at + 34]);
    if (glyphs_ == 0 || metrics == 0 || metrics > glyphs_) return "its glyph counts do not agree";
    // The first `metrics` glyphs have four bytes each, an advance and a bearing; the rest have a
    // bearing alone. With 100 glyphs and 80 metrics that is 320 + 40 = 360 bytes.
    if (hmtx.length < 4 * metrics + 2 * (glyphs_ - metrics))
      return "its metrics table is cut short";
    if (std::string p = cmap_problem(); !p.empty()) return p;
    // 'glyf' outlines win when a font has both kinds. A font with neither also goes this way, so
    // that outlines_problem can report the lack.
    if (tables_["glyf"].found || !tables_["CFF "].found) {
      if (std::string p = outlines_problem(be16(&b_[head.at + 50])); !p.empty()) return p;
    } else if (std::string p = cff_problem(); !p.empty()) {
      return "its CFF outlines: " + p;
    }
    return "";
  }

  // A kerning table the rasterizer can read whole, or none (then it is left unused).
  bool kern_readable() {
    const table k = tables_["kern"];
    if (!k.found) return true;
    // Pairs start at byte 18 and take six bytes each, so 100 pairs need 618. The pair count at
    // byte 10 lies within the 18 bytes required here.
    if (k.length < 18) return false;
    const std::size_t pairs = be16(&b_[k.at + 10]);
    return 18 + 6 * pairs <= k.length;
  }

  // A kerning (GPOS) table whose pair lookups the rasterizer can follow without leaving the
  // table: every offset, count and index it reads checked. Otherwise it is left unused.
  bool gpos_readable() {
    const table gp = tables_["GPOS"];
    if (!gp.found) return true;
    const unsigned char* t = &b_[gp.at];
    const std::size_t n = gp.length;
    // Offsets here count from the start of the GPOS table. u16 does no check of its own, so a
    // `fits` covering the same bytes must come before each use.
    auto fits = [&](std::size_t at, std::size_t len) { return at <= n && len <= n - at; };
    auto u16 = [&](std::size_t at) { return static_cast<std::size_t>(be16(t + at)); };
    if (!fits(0, 10)) return false;
    if (u16(0) != 1 || u16(2) != 0) return true;  // read as no kerning
    const std::size_t list = u16(8);
    if (!fits(list, 2) || !fits(list + 2, 2 * u16(list))) return false;
    // The coverage indexes a coverage table can give, all below `limit`.
    auto coverage_ok = [&](std::size_t cov, std::size_t limit) {
      if (!fits(cov, 4)) return false;
      const std::size_t format = u16(cov), count = u16(cov + 2);
      // In format 1 a glyph's index is its place in the list, so the count alone bounds it.
      if (format == 1) return fits(cov + 4, 2 * count) && count <= limit;
      if (format != 2) return true;
      if (!fits(cov + 4, 6 * count)) return false;
      for (std::size_t r = 0; r < count; ++r) {
        const std::size_t at = cov + 4 + 6 * r, start = u16(at), end = u16(at + 2);
        // A range gives its start index plus the glyph's distance from the range's start. Glyphs
        // 10 to 14 starting at index 3 reach 3 + 4 = 7, so `limit` must be at least 8. A backwards
        // range matches no glyph and is passed over.
        if (end >= start && u16(at + 4) + (end - start) >= limit) return false;
      }
      return true;
    };
    // Format 1 is a 2-byte class for each glyph of one run, starting at byte 6; format 2 is a list
    // of 6-byte ranges starting at byte 4.
    auto classes_ok = [&](std::size_t cd) {
      if (!fits(cd, 4)) return false;
      const std::size_t format = u16(cd);
      if (format == 1) return fits(cd, 6) && fits(cd + 6, 2 * u16(cd + 4));
      return format != 2 || fits(cd + 4, 6 * u16(cd + 2));
    };
    for (std::size_t i = 0; i < u16(list); ++i) {
      // Offsets nest: a lookup's counts from the lookup list, a subtable's from its lookup, and
      // coverage, pair sets and class tables from the subtable.
      const std::size_t lookup = list + u16(list + 2 + 2 * i);
      if (!fits(lookup, 6)) return false;
      // Type 2 is pair adjustment, the one kind of lookup followed for kerning.
      if (u16(lookup) != 2) continue;
      const std::size_t subtables = u16(lookup + 4);
      if (!fits(lookup + 6, 2 * subtables)) return false;
      for (std::size_t k = 0; k < subtables; ++k) {
        const std::size_t st = lookup + u16(lookup + 6 + 2 * k);
        if (!fits(st, 8)) return false;
        const std::size_t format = u16(st), cov = st + u16(st + 2);
        // Value formats 4 and 0 mean a single number for each pair, the first glyph's advance. The
        // record sizes checked below hold for that layout alone; with other value formats only the
        // coverage is checked.
        const bool pairs = u16(st + 4) == 4 && u16(st + 6) == 0;
        if (format == 1) {
          if (!fits(st, 10)) return false;
          const std::size_t sets = u16(st + 8);
          // The coverage index picks a pair set, so it must stay below the number of sets. Without
          // pair sets to index, SIZE_MAX lifts that bound and leaves the range checks.
          if (!coverage_ok(cov, pairs ? sets : SIZE_MAX)) return false;
          if (!pairs) continue;
          if (!fits(st + 10, 2 * sets)) return false;
          for (std::size_t s = 0; s < sets; ++s) {
            const std::size_t set = st + u16(st + 10 + 2 * s);
            if (!fits(set, 2) || !fits(set + 2, 4 * u16(set))) return false;
          }
        } else if (format == 2) {
          if (!coverage_ok(cov, SIZE_MAX)) return false;
          if (!pairs) continue;
          if (!fits(st, 16) || !classes_ok(st + u16(st + 8)) || !classes_ok(st + u16(st + 10)))
            return false;
          // A grid of 2-byte advances, one for each pair of first and second class: 20 by 30
          // classes take 1200 bytes after byte 16.
          if (!fits(st + 16, 2 * u16(st + 12) * u16(st + 14))) return false;
        } else if (!coverage_ok(cov, SIZE_MAX)) {
          return false;
        }
      }
    }
    return true;
  }

 private:
  // The rasterizer reads CFF data as if it ran on for 512 MB: every INDEX and DICT it follows
  // is checked to lie inside the table first.
  std::string cff_problem() {
    // The INDEX structures lie one after another: names, top dictionaries, strings, shared
    // subroutines. The end of one is where the next starts, which is why `at` and `end` swap roles
    // from call to call.
    const table cff = tables_["CFF "];
    const unsigned char* t = &b_[cff.at];
    const std::size_t n = cff.length;
    if (n < 4 || t[0] != 1) return "an unknown header";
    // An INDEX at `at`: its end in `end`, its first entry's bytes in [first, first_end).
    auto index = [&](std::size_t at, std::size_t& end, std::size_t* first = nullptr,
                     std::size_t* first_end = nullptr) -> bool {
      if (at + 2 > n) return false;
      const std::size_t count = be16(t + at);
      // An empty INDEX is its 2-byte count and nothing more. That is allowed unless the caller
      // needs a first entry, as it does for the top dictionary.
      if (count == 0) {
        end = at + 2;
        return !first;
      }
      if (at + 3 > n) return false;
      const std::size_t size = t[at + 2];
      if (size < 1 || size > 4) return false;
      const std::size_t offsets = at + 3;
      if (offsets + (count + 1) * size > n) return false;
      auto offset = [&](std::size_t i) {
        std::size_t v = 0;
        for (std::size_t k = 0; k < size; ++k) v = (v << 8) | t[offsets + i * size + k];
        return v;
      };
      // Entry offsets count from 1, so `data` is the byte before the first entry. An INDEX at 0
      // with two entries and 1-byte offsets has those at 3, 4 and 5; `data` is 5 and the first
      // entry starts at 6.
      const std::size_t data = offsets + (count + 1) * size - 1;
      std::size_t prev = offset(0);
      if (prev != 1) return false;
      for (std::size_t i = 1; i <= count; ++i) {
        const std::size_t o = offset(i);
        // Offsets may repeat, which makes an empty entry, but never fall, so no entry has a
        // negative length and the last offset marks the end of them all.
        if (o < prev || data + o > n) return false;
        prev = o;
      }
      end = data + prev;
      if (first) {
        *first = data + 1;
        *first_end = data + offset(1);
      }
      return true;
    };
    std::size_t at = t[2], top = 0, top_end = 0, end = 0;
    if (!index(at, end)) return "its name index runs past the table";
    if (!index(end, at, &top, &top_end)) return "its top dictionary runs past the table";
    if (!index(at, end)) return "its string index runs past the table";
    if (!index(end, at)) return "its shared subroutines run past the table";
    // A dictionary's operators with their operands, read as the rasterizer reads them (32-bit
    // unsigned values; every byte from 28 up an operand); false when it runs past its bytes.
    auto dict = [&](std::size_t from, std::size_t to,
                    const std::function<void(int, const std::vector<uint32_t>&)>& seen) {
      std::vector<uint32_t> operands;
      for (std::size_t i = from; i < to;) {
        const unsigned char b0 = t[i];
        if (b0 == 28 || b0 == 29) {
          const std::size_t len = b0 == 28 ? 2 : 4;
          if (i + 1 + len > to) return false;
          uint32_t v = 0;
          for (std::size_t k = 0; k < len; ++k) v = (v << 8) | t[i + 1 + k];
          operands.push_back(v);
          i += 1 + len;
        } else if (b0 == 30) {
          // A real number is packed as half-bytes and ends at the first one equal to 15, in either
          // half. Its value is not needed, so a zero keeps its place among the operands.
          for (++i; i < to && (t[i] & 0x0F) != 0x0F && (t[i] >> 4) != 0x0F;) ++i;
          ++i;
          operands.push_back(0);
        } else if (b0 >= 32 && b0 <= 246) {
          // One byte holds -107 to 107: 139 is 0 and 32 is -107, kept as its wrapped unsigned
          // value.
          operands.push_back(static_cast<uint32_t>(b0 - 139));
          ++i;
        } else if (b0 >= 247 && b0 <= 254) {
          if (i + 2 > to) return false;
          const int w = t[i + 1];
          // Two bytes reach further: 247 then 0 is 108, 250 then 255 is 1131, and 251 then 0 is
          // -108.
          operands.push_back(static_cast<uint32_t>(b0 <= 250 ? (b0 - 247) * 256 + w + 108
                                                             : -(b0 - 251) * 256 - w - 108));
          i += 2;
        } else if (b0 == 31 || b0 == 255) {
          operands.push_back(0);
          ++i;
        } else {
          int op = b0;
          if (b0 == 12) {
            if (i + 2 > to) return false;
            // Byte 12 announces a two-byte operator. The added 0x100 keeps it apart from the
            // one-byte operators: 12 then 36 becomes 0x124.
            op = 0x100 | t[i + 1];
            ++i;
          }
          ++i;
          seen(op, operands);
          // Operands belong to the operator that follows them, so the next one starts with none.
          operands.clear();
        }
      }
      return true;
    };
    // The first of each operator counts, its operands in order, as the rasterizer takes them.
    std::optional<uint32_t> charstrings, private_size, private_at;
    bool cid = false;
    if (!dict(top, top_end, [&](int op, const std::vector<uint32_t>& v) {
          // Operator 17 gives the offset of the glyph outlines; 18 gives the private dictionary's
          // size first and its offset second.
          if (op == 17 && !charstrings) charstrings = v.empty() ? 0 : v[0];
          if (op == 18 && !private_size) {
            private_size = v.size() > 0 ? v[0] : 0;
            private_at = v.size() > 1 ? v[1] : 0;
          }
          cid = cid || op == (0x100 | 36) || op == (0x100 | 37);
        }))
      return "its top dictionary is cut short";
    if (cid) return "CID-keyed outlines are not supported";
    if (!charstrings || *charstrings == 0 || !index(*charstrings, end))
      return "its glyphs run past the table";
    if (private_size && *private_size && *private_at) {
      if (*private_at > n || *private_size > n - *private_at)
        return "its private dictionary runs past the table";
      // Its own subroutines, at an offset from the dictionary's start.
      std::optional<uint32_t> subrs;
      if (!dict(*private_at, *private_at + *private_size,
                [&](int op, const std::vector<uint32_t>& v) {
                  if (op == 19 && !subrs) subrs = v.empty() ? 0 : v[0];
                }))
        return "its private dictionary is cut short";
      // The sum is kept to 32 bits on purpose, because a negative offset is held as a wrapped
      // unsigned value: 1000 and -100 come out as 900.
      if (subrs && *subrs && !index(static_cast<uint32_t>(*private_at + *subrs), end))
        return "its subroutines run past the table";
    }
    return "";
  }

  std::string cmap_problem() {
    const table c = tables_["cmap"];
    if (c.length < 4) return "its character map is cut short";
    const std::size_t count = be16(&b_[c.at + 2]);
    if (4 + 8 * count > c.length) return "its character map is cut short";
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t off = be32(&b_[c.at + 4 + 8 * i + 4]);
      // Four bytes must be there before the format and the length field after it can be read. Each
      // format then asks for its own fuller header.
      if (off + 4 > c.length) return "a character map runs past its table";
      const unsigned char* s = &b_[c.at + off];
      const std::size_t room = c.length - off;
      const uint16_t format = be16(s);
      std::size_t need = 0;
      if (format == 0) {
        if (room < 4) return "a character map is cut short";
        // A six-byte header and 256 one-byte glyph numbers, or the length the subtable claims when
        // that is longer.
        need = std::max<std::size_t>(6 + 256, be16(s + 2));
      } else if (format == 4) {
        if (room < 14) return "a character map is cut short";
        // The rasterizer's search trusts the header's search fields: they must be the ones the
        // segment count gives, and each segment's glyph array must lie inside the subtable.
        const std::size_t segs = be16(s + 6) / 2;
        if (segs == 0) return "a character map without segments";
        // `range` is the largest power of two not above the segment count and `selector` its
        // exponent. With 39 segments they are 32 and 5, so the three fields must read 64, 5 and
        // 14.
        std::size_t range = 1, selector = 0;
        while (range * 2 <= segs) {
          range *= 2;
          ++selector;
        }
        if (be16(s + 8) != 2 * range || be16(s + 10) != selector ||
            be16(s + 12) != 2 * segs - 2 * range)
          return "a character map whose search fields do not match it";
        // Four 2-byte arrays, one entry a segment in each, plus 16 bytes of header and padding: 39
        // segments need 328 bytes.
        need = 16 + 8 * segs;
        if (need > room) return "a character map runs past its table";
        for (std::size_t k = 0; k < segs; ++k) {
          const std::size_t last = be16(s + 14 + 2 * k), first = be16(s + 16 + 2 * segs + 2 * k);
          // `delta` is the segment's range offset, counted in bytes from where it is itself
          // stored. Zero means that glyph numbers are worked out without an array, so there is
          // nothing more to check. Characters 65 to 90 would need 52 bytes from `at + delta`.
          const std::size_t at = 16 + 6 * segs + 2 * k, delta = be16(s + at);
          if (delta != 0 && last >= first && at + delta + 2 * (last - first) + 2 > room)
            return "a character map's glyph array runs past its table";
        }
      } else if (format == 6) {
        if (room < 10) return "a character map is cut short";
        need = 10 + 2 * static_cast<std::size_t>(be16(s + 8));
      } else if (format == 12 || format == 13) {
        if (room < 16) return "a character map is cut short";
        need = 16 + 12 * static_cast<std::size_t>(be32(s + 12));
      } else {
        continue;  // formats the rasterizer does not read
      }
      if (need > room) return "a character map runs past its table";
    }
    return "";
  }

  std::string outlines_problem(uint16_t loca_format) {
    const table loca = tables_["loca"], glyf = tables_["glyf"];
    if (!loca.found || !glyf.found) return "no outlines ('glyf' and 'loca', or 'CFF ')";
    if (loca_format > 1) return "an unknown glyph index format";
    const std::size_t entry = loca_format ? 4 : 2;
    // There is one entry more than there are glyphs, because a glyph's length is the distance to
    // the next start.
    if (loca.length < (glyphs_ + 1) * entry) return "its glyph index is cut short";
    starts_.resize(glyphs_ + 1);
    for (std::size_t g = 0; g <= glyphs_; ++g) {
      const unsigned char* p = &b_[loca.at + g * entry];
      // The short form stores half the offset: 300 means byte 600.
      starts_[g] = loca_format ? be32(p) : 2 * static_cast<std::size_t>(be16(p));
      // Starts that never fall and never pass the table's end let glyph_problem subtract
      // neighbours and read between them without checking again.
      if (starts_[g] > glyf.length || (g > 0 && starts_[g] < starts_[g - 1]))
        return "its glyph index points outside the outlines";
    }
    glyf_ = glyf;
    depth_.assign(glyphs_, -1);
    for (std::size_t g = 0; g < glyphs_; ++g)
      if (std::string p = glyph_problem(g, 0); !p.empty())
        return "glyph " + std::to_string(g) + ": " + p;
    return "";
  }

  // One outline: its points and flags inside its bytes; a composite's parts real glyphs, nested
  // a few deep and never in a loop.
  std::string glyph_problem(std::size_t g, int depth) {
    // `depth` is how many composites were entered to reach this glyph. A loop through several
    // glyphs never gets a memo, so it goes on down until this limit stops it.
    if (depth > 8) return "parts nested deeper than 8 (or in a loop)";
    // Memoised by how deep its own parts go, so a chain checked once still counts in full.
    if (depth_[g] >= 0) return depth + depth_[g] > 8 ? "parts nested deeper than 8" : "";
    const std::size_t len = starts_[g + 1] - starts_[g];
    const unsigned char* p = &b_[glyf_.at + starts_[g]];
    // A glyph without bytes is a blank one, such as a space, and has no header to read.
    if (len == 0) {
      depth_[g] = 0;
      return "";
    }
    int below = 0;
    if (len < 10) return "cut short";
    // Read as signed, since a negative count marks a composite glyph.
    const auto contours = static_cast<int16_t>(be16(p));
    std::size_t at = 10;
    if (contours >= 0) {
      const std::size_t n = static_cast<std::size_t>(contours);
      if (at + 2 * n + 2 > len) return "cut short";
      std::size_t points = 0;
      for (std::size_t c = 0; c < n; ++c) {
        // Each entry is the number of a contour's last point, so one more is the points so far:
        // entries 3 and 7 mean 4 and then 8 points.
        const std::size_t end = be16(p + at + 2 * c) + 1U;
        if (end < points) return "its contours run backwards";
        points = end;
      }
      at += 2 * n;
      const std::size_t instructions = be16(p + at);
      at += 2 + instructions;
      std::size_t xs = 0, ys = 0;
      for (std::size_t i = 0; i < points;) {
        if (at >= len) return "its flags run past it";
        const unsigned char flag = p[at++];
        std::size_t repeat = 1;
        // This bit says that the next byte counts further points with the same flag, so a flag
        // followed by 5 covers six points.
        if (flag & 8) {
          if (at >= len) return "its flags run past it";
          repeat += p[at++];
        }
        // A short x takes one byte. Otherwise bit 16 means unchanged, with nothing stored, and
        // without it two bytes follow. Line by line, y works the same way with bits 4 and 32.
        const std::size_t xb = (flag & 2) ? 1 : (flag & 16) ? 0 : 2;
        const std::size_t yb = (flag & 4) ? 1 : (flag & 32) ? 0 : 2;
        xs += xb * repeat;
        ys += yb * repeat;
        i += repeat;
      }
      // `at` is compared first, because instructions alone can carry it past the end and `len -
      // at` would then wrap.
      if (at > len || xs + ys > len - at) return "its points run past it";
    } else {
      for (bool more = true; more;) {
        if (at + 4 > len) return "its parts run past it";
        const uint16_t flags = be16(p + at);
        const std::size_t part = be16(p + at + 2);
        // Flags and glyph number take four bytes, the placement two or four, and a scale none,
        // two, four or eight. Flags 1 and 8 together make a part of 4 + 4 + 2 = 10 bytes.
        at += 4 + ((flags & 1) ? 4 : 2);
        at += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
        if (at > len) return "its parts run past it";
        if (part >= glyphs_) return "a part that is no glyph";
        if (part == g) return "a part that is itself";
        // The part goes first: `depth_[part]` holds a usable number only once its own check has
        // passed.
        if (std::string q = glyph_problem(part, depth + 1); !q.empty()) return q;
        below = std::max(below, depth_[part] + 1);
        more = flags & 32;
      }
    }
    // Written only when everything passed, so a memo of 0 or more also means that the glyph is
    // sound.
    depth_[g] = below;
    return "";
  }

  std::span<const unsigned char> b_;
  // Keyed by the full four-byte tag, so the space that ends "CFF " matters.
  std::map<std::string, table> tables_;
  std::size_t glyphs_ = 0;
  std::vector<std::size_t> starts_;
  // Levels of parts below each glyph: 0 for a plain outline, -1 until checked.
  std::vector<int> depth_;
  table glyf_;
};

}  // namespace

// Reads the character at `i` and moves `i` past it. `i` must be below the size; it moves by at
// least one byte even on bad input, so a loop over the text always ends.
char32_t next_code_point(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 0;
  // A stray byte, or a sequence the text ends in the middle of, gives up one byte and yields the
  // replacement character.
  if (extra == 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return U'\uFFFD';
  }
  // The mask drops the length bits of the first byte, leaving 5, 4 or 3 bits. E2 82 AC gives 2,
  // then 0x82, then 0x20AC.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char n = byte(i + static_cast<std::size_t>(k));
    if ((n & 0xC0) != 0x80) {
      // Stops at the byte that did not fit without consuming it, since it may begin a character:
      // in E2 41 42 the letters 'A' and 'B' survive.
      i += static_cast<std::size_t>(k);
      return U'\uFFFD';
    }
    cp = (cp << 6) | (n & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

struct text_font::state {
  // `info` points into this buffer once load has set it up, so it must not be resized or replaced
  // afterwards.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  // In font units, with `descent` normally negative; multiply by scale() for pixels.
  int ascent = 0, descent = 0, gap = 0;

  float scale(float px) const { return stbtt_ScaleForPixelHeight(&info, px); }
  // A character map may name a glyph past the font's count, whose metrics lie outside the
  // tables: such a glyph counts as missing, and a missing "?" as the font's first glyph.
  int known(int g) const { return g > 0 && g < info.numGlyphs ? g : 0; }
  int glyph(char32_t cp) const {
    int g = known(stbtt_FindGlyphIndex(&info, static_cast<int>(cp)));
    return g != 0 ? g : known(stbtt_FindGlyphIndex(&info, '?'));
  }
};

// Returns null with the reason in `why` on failure, and leaves `why` alone on success.
std::unique_ptr<text_font> text_font::load(const std::filesystem::path& file, std::string& why) {
  bool too_large = false;
  std::optional<std::vector<unsigned char>> bytes =
      read_file_bytes(file, max_font_file_bytes, &too_large);
  if (too_large) {
    why = file.string() + " " + larger_than_text(max_font_file_bytes);
    return nullptr;
  }
  if (!bytes) {
    why = "cannot read " + file.string();
    return nullptr;
  }
  std::unique_ptr<text_font> f(new text_font);
  f->s_ = std::make_unique<state>();
  f->s_->data = std::move(*bytes);
  auto& s = *f->s_;
  // The rasterizer trusts the tables it reads: they are checked first.
  font_checker check(s.data);
  if (std::string p = check.problem(); !p.empty()) {
    // These two reasons are recognised by their exact words, so rewording them in problem() means
    // changing them here too.
    why = file.string() + (p == "not a TrueType or OpenType font" || p == "too short to be a font"
                               ? " holds no TrueType or OpenType font"
                               : ": a damaged font (" + p + ")");
    return nullptr;
  }
  if (!stbtt_InitFont(&s.info, s.data.data(), 0)) {
    why = file.string() + " holds no TrueType or OpenType font";
    return nullptr;
  }
  if (s.info.numGlyphs < 1) {  // not even the glyph a missing letter is drawn with
    why = file.string() + ": a damaged font (no glyphs)";
    return nullptr;
  }
  // A zero offset is how the rasterizer marks a table the font does not have, so it will not read
  // this one.
  if (!check.kern_readable()) s.info.kern = 0;
  if (!check.gpos_readable()) s.info.gpos = 0;  // set without kerning rather than read past it
  stbtt_GetFontVMetrics(&s.info, &s.ascent, &s.descent, &s.gap);
  f->name_ = file.filename().string();
  return f;
}

text_font::~text_font() = default;

bool text_font::has_glyph(char32_t cp) const {
  // No fallback to "?" here, unlike state::glyph: a character can be reported missing and still be
  // drawn as a substitute.
  return s_->known(stbtt_FindGlyphIndex(&s_->info, static_cast<int>(cp))) != 0;
}

float text_font::line_height(float px) const {
  // Subtracting the negative descent adds it. Ascent 800, descent -200 and gap 100 at 20 px give a
  // scale of 0.02 and a height of 22, more than `px` because of the gap.
  return static_cast<float>(s_->ascent - s_->descent + s_->gap) * s_->scale(px);
}

float text_font::line_width(std::string_view utf8, float px) const {
  float scale = s_->scale(px);
  // Summed wide: a line of millions of glyphs runs past an int of font units.
  int64_t units = 0;
  int prev = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = next_code_point(utf8, i);
    if (cp == U'\n') continue;
    int g = s_->glyph(cp), advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&s_->info, g, &advance, &lsb);
    // Zero stands both for the start of the line and for the font's first glyph, so neither is
    // kerned with what follows. render keeps the same rule, which its centring depends on.
    if (prev) units += stbtt_GetGlyphKernAdvance(&s_->info, prev, g);
    units += advance;
    prev = g;
  }
  return static_cast<float>(units) * scale;
}

// Fills lines greedily, one paragraph for each newline. Empty text gives one empty line, and a
// final newline adds another.
std::vector<std::string> text_font::wrap(std::string_view utf8, float px, float max_width) const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = utf8.find('\n', start);
    std::string_view para = utf8.substr(start, end == std::string_view::npos ? end : end - start);
    std::string line;
    std::size_t w = 0;
    // `<=` lets an empty paragraph through once and gives a trailing space its empty last word. At
    // the last word `space` is the paragraph's size, so `w` passes it and the loop ends.
    while (w <= para.size()) {
      std::size_t space = std::min(para.find(' ', w), para.size());
      std::string_view word = para.substr(w, space - w);
      std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      if (max_width > 0 && !line.empty() && line_width(candidate, px) > max_width) {
        lines.push_back(line);
        line = std::string(word);
      } else {
        line = std::move(candidate);
      }
      w = space + 1;
    }
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

text_font::extent text_font::measure(std::string_view utf8, float px, float max_width) const {
  extent e;
  auto lines = wrap(utf8, px, max_width);
  // The bare text size: render adds two pixels to the width and rounds both sides up.
  for (const auto& l : lines) e.w = std::max(e.w, line_width(l, px));
  e.h = line_height(px) * static_cast<float>(lines.size());
  return e;
}

text_image text_font::render(std::string_view utf8, float px, float max_width) const {
  auto lines = wrap(utf8, px, max_width);
  float scale = s_->scale(px), lh = line_height(px);
  std::vector<float> widths;
  float widest = 0;
  for (const auto& l : lines) widest = std::max(widest, widths.emplace_back(line_width(l, px)));
  text_image img;
  // A pixel of room each side; what lies past the largest image any screen shows is cut off.
  auto side = [](float v) {
    // Clamping before the conversion keeps a huge width within int, and the lower bound gives
    // empty text an image of at least one pixel. A width of 121.3 becomes 122.
    return static_cast<int>(
        std::clamp(std::ceil(v), 1.0F, static_cast<float>(max_text_image_side)));
  };
  img.w = side(widest + 2);
  img.h = side(lh * static_cast<float>(lines.size()));
  img.alpha.assign(static_cast<std::size_t>(img.w) * static_cast<std::size_t>(img.h), 0);
  std::vector<unsigned char> glyph_px;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    // Centres each line within the widest, past the one-pixel margin: a line of 80 under one of
    // 120 starts at 21.
    float x = 1 + (widest - widths[li]) * 0.5F;
    float baseline = static_cast<float>(li) * lh + static_cast<float>(s_->ascent) * scale;
    // Stops when even the baseline of the line before would lie below the image.
    if (baseline - lh > static_cast<float>(img.h)) break;
    int prev = 0;
    const std::string& l = lines[li];
    for (std::size_t i = 0; i < l.size() && x < static_cast<float>(img.w);) {
      int g = s_->glyph(next_code_point(l, i)), advance = 0, lsb = 0;
      stbtt_GetGlyphHMetrics(&s_->info, g, &advance, &lsb);
      if (prev) x += static_cast<float>(stbtt_GetGlyphKernAdvance(&s_->info, prev, g)) * scale;
      prev = g;
      // The pen's whole pixels place the bitmap and the fraction is drawn into it: 21.4 becomes
      // column 21 with a shift of 0.4, which keeps letter spacing even.
      float fx = std::floor(x), shift = x - fx;
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      // The box is relative to the pen on the baseline, with y running down, so `y0` is usually
      // negative. The drawing call must get the same scale and shift, or the bitmap would not
      // match this size.
      stbtt_GetGlyphBitmapBoxSubpixel(&s_->info, g, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
      int gw = x1 - x0, gh = y1 - y0;
      // A space has an empty box: nothing is drawn, but the pen still advances below.
      if (gw > 0 && gh > 0) {
        glyph_px.assign(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), 0);
        stbtt_MakeGlyphBitmapSubpixel(&s_->info, glyph_px.data(), gw, gh, gw, scale, scale, shift,
                                      0, g);
        // The baseline is rounded once to a whole pixel, so all letters of a line sit on the same
        // row.
        int ox = static_cast<int>(fx) + x0, oy = static_cast<int>(std::lround(baseline)) + y0;
        for (int yy = 0; yy < gh; ++yy) {
          int ty = oy + yy;
          // Glyphs may overhang the image, at the cut-off edges above all; each pixel outside is
          // skipped, since a negative or large index would land elsewhere in the buffer.
          if (ty < 0 || ty >= img.h) continue;
          for (int xx = 0; xx < gw; ++xx) {
            int tx = ox + xx;
            if (tx < 0 || tx >= img.w) continue;
            auto& dst = img.alpha[static_cast<std::size_t>(ty) * static_cast<std::size_t>(img.w) +
                                  static_cast<std::size_t>(tx)];
            int sum = dst + glyph_px[static_cast<std::size_t>(yy) * static_cast<std::size_t>(gw) +
                                     static_cast<std::size_t>(xx)];
            dst = static_cast<uint8_t>(std::min(sum, 255));  // overlapping glyphs saturate
          }
        }
      }
      x += static_cast<float>(advance) * scale;
    }
  }
  return img;
}

}  // namespace prowl
