/*
 * Turns Ogg Vorbis and 16-bit WAV data into PCM, either as a whole clip or piece by piece.
 * decode_sound_file reads the bytes, decode_sound_bytes picks the decoder by the leading four
 * bytes and resamples the clip to the mixer's rate, and a failure comes back as an empty result
 * with a reason. vorbis_stream keeps a decoder open instead and converts the rate as it reads.
 * Both Vorbis paths go through open_vorbis, which checks the pages before the decoder sees them
 * and confines the decoder's memory to a buffer that must outlive it.
 */
#include "screen/sound_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/file_bytes.h"

// The Vorbis decoder is compiled here and nowhere else; the mixer reaches it through this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow=local"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-value"
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include "stb_vorbis.h"
#pragma GCC diagnostic pop
// Its one-letter helper macros must not leak into our code.
#undef L
#undef C
#undef R

namespace prowl {

namespace {

// The decoder's whole working memory: the shipped themes need about 200 KB.
constexpr std::size_t vorbis_arena_bytes = 4u << 20;

uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Ogg's page checksum: CRC-32 with the polynomial 0x04c11db7, most significant bit first.
const std::array<uint32_t, 256>& crc_table() {
  static const std::array<uint32_t, 256> t = [] {
    std::array<uint32_t, 256> out{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000U) ? (r << 1) ^ 0x04c11db7U : r << 1;
      out[i] = r;
    }
    return out;
  }();
  return t;
}

// 16-bit PCM WAV only: the one kind our tools write.
std::optional<pcm_clip> decode_wav(std::span<const unsigned char> b, std::string& why) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    why = "neither an Ogg Vorbis nor a WAV sound";
    return std::nullopt;
  }
  pcm_clip out;
  int bits = 0;
  // Walks the chunks, each a 4-byte tag and a 4-byte size before its body; unknown ones are
  // stepped over. A data chunk met before the format chunk is passed over too, because bits is
  // still 0.
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = le32(b.data() + at + 4);
    const std::size_t body = at + 8;
    // at + 8 is within the buffer here, so the subtraction cannot wrap; a size that claims more
    // than is left ends the search.
    if (size > b.size() - body) break;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
      if (le16(b.data() + body) != 1) {
        why = "a WAV sound that is not plain PCM";
        return std::nullopt;
      }
      out.channels = le16(b.data() + body + 2);
      out.rate = static_cast<int>(le32(b.data() + body + 4));
      bits = le16(b.data() + body + 14);
    } else if (std::memcmp(b.data() + at, "data", 4) == 0 && bits == 16 && out.channels > 0) {
      if (out.channels > 2 || out.rate < 8000 || out.rate > 192000) break;
      out.samples.resize(size / 2);
      for (std::size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = static_cast<int16_t>(le16(b.data() + body + 2 * i));
      return out;
    }
    // Chunk bodies are padded to an even length: one of 5 bytes takes up 6.
    at = body + size + (size & 1);
  }
  why = "a WAV sound without 16-bit mono or stereo samples at 8 to 192 kHz";
  return std::nullopt;
}

::stb_vorbis* open_vorbis(std::span<const unsigned char> b, std::vector<char>& arena,
                          std::string& why) {
  if (std::string p = ogg_vorbis_problem(b); !p.empty()) {
    why = p;
    return nullptr;
  }
  // The decoder allocates from this block instead of the heap, so arena must neither be resized
  // nor freed while the returned handle is open.
  arena.assign(vorbis_arena_bytes, 0);
  stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
  int error = 0;
  ::stb_vorbis* v = stb_vorbis_open_memory(b.data(), static_cast<int>(b.size()), &error, &alloc);
  if (!v)
    why = error == VORBIS_outofmem
              ? "a Vorbis stream that needs more memory than any sound"
              : "a damaged Vorbis stream (error " + std::to_string(error) + ")";
  return v;
}

std::optional<pcm_clip> decode_ogg(std::span<const unsigned char> b, std::string& why) {
  std::vector<char> arena;
  ::stb_vorbis* v = open_vorbis(b, arena, why);
  if (!v) return std::nullopt;
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  pcm_clip out;
  out.channels = info.channels;
  out.rate = static_cast<int>(info.sample_rate);
  // Counted in samples, not frames: a second of stereo at 44100 Hz allows 88200. The page check
  // has already limited channels to 1 or 2 and the rate to 192 kHz.
  const auto most = static_cast<std::size_t>(max_decoded_seconds * out.rate) *
                    static_cast<std::size_t>(out.channels);
  std::vector<short> buf(4096 * static_cast<std::size_t>(out.channels));
  for (;;) {
    const int got = stb_vorbis_get_samples_short_interleaved(v, out.channels, buf.data(),
                                                             static_cast<int>(buf.size()));
    if (got <= 0) break;
    out.samples.insert(out.samples.end(), buf.begin(),
                       buf.begin() + static_cast<std::ptrdiff_t>(got) * out.channels);
    if (out.samples.size() > most) {
      stb_vorbis_close(v);
      why = "longer than " + std::to_string(static_cast<int>(max_decoded_seconds)) + " seconds";
      return std::nullopt;
    }
  }
  stb_vorbis_close(v);
  if (out.samples.empty()) {
    why = "a Vorbis stream without any sound";
    return std::nullopt;
  }
  return out;
}

}  // namespace

// Walks the stream page by page and returns the first problem, or an empty string when every page
// passes. Each round moves on by at least the 27 header bytes, so the loop ends; leftover bytes
// that form no page count as damage.
std::string ogg_vorbis_problem(std::span<const unsigned char> b) {
  if (b.size() < 4 || std::memcmp(b.data(), "OggS", 4) != 0) return "not an Ogg stream";
  const auto& crc = crc_table();
  std::size_t page = 0;
  for (std::size_t at = 0; at < b.size(); ++page) {
    const std::string which = "page " + std::to_string(page + 1);
    if (b.size() - at < 27 || std::memcmp(b.data() + at, "OggS", 4) != 0 || b[at + 4] != 0)
      return which + " is damaged (no page header)";
    const std::size_t segments = b[at + 26];
    if (b.size() - at < 27 + segments) return which + " is cut short";
    // The segment table holds one length byte per segment: 255, 255 and 10 make a body of 520 and
    // a page of 27 + 3 + 520 = 550 bytes.
    std::size_t body = 0;
    for (std::size_t s = 0; s < segments; ++s) body += b[at + 27 + s];
    const std::size_t length = 27 + segments + body;
    if (b.size() - at < length) return which + " is cut short";
    uint32_t sum = 0;
    for (std::size_t i = 0; i < length; ++i) {
      // The checksum is defined with its own four bytes, 22 to 25, taken as zero.
      const unsigned char byte = (i >= 22 && i < 26) ? 0 : b[at + i];
      sum = (sum << 8) ^ crc[((sum >> 24) ^ byte) & 0xFF];
    }
    if (sum != le32(b.data() + at + 22)) return which + " is damaged (its checksum does not match)";
    if (page == 0) {
      // The stream's first packet says what it holds.
      const unsigned char* p = b.data() + at + 27 + segments;
      if (body >= 8 && std::memcmp(p, "OpusHead", 8) == 0) return "an Opus stream, not Vorbis";
      if (body >= 5 && std::memcmp(p,
                                   "\x7f"
                                   "FLAC",
                                   5) == 0)
        return "a FLAC stream, not Vorbis";
      if (body < 30 || p[0] != 1 || std::memcmp(p + 1, "vorbis", 6) != 0)
        return "not a Vorbis stream";
      const uint32_t version = le32(p + 7), rate = le32(p + 12);
      // Both block sizes share one byte as powers of two: 0xB8 gives small 8 and large 11, or 256
      // and 2048 samples.
      const int channels = p[11], small = p[28] & 0x0F, large = p[28] >> 4;
      if (version != 0) return "a Vorbis stream of an unknown version";
      if (channels < 1 || channels > 2) return std::to_string(channels) + " channels (1 or 2 play)";
      if (rate < 8000 || rate > 192000)
        return "a rate of " + std::to_string(rate) + " Hz (8 to 192 kHz play)";
      if (small < 6 || large > 13 || small > large)
        return "a Vorbis stream with impossible block sizes";
    }
    at += length;
  }
  return "";
}

pcm_clip resampled(const pcm_clip& clip, int rate) {
  if (clip.rate == rate || clip.rate <= 0 || clip.channels <= 0) return clip;
  pcm_clip out;
  out.channels = clip.channels;
  out.rate = rate;
  const std::size_t n = clip.frames();
  if (n == 0) return out;
  const auto frames = static_cast<std::size_t>(
      std::ceil(static_cast<double>(n) * rate / static_cast<double>(clip.rate)));
  const auto ch = static_cast<std::size_t>(clip.channels);
  out.samples.resize(frames * ch);
  const double step = static_cast<double>(clip.rate) / rate;
  for (std::size_t i = 0; i < frames; ++i) {
    const double at = static_cast<double>(i) * step;
    // Both indices stop at the last frame. Three frames at 22050 Hz become six at 44100; the sixth
    // falls at 2.5, so a and b are both 2 and the last frame repeats.
    const auto a = std::min(static_cast<std::size_t>(at), n - 1), b = std::min(a + 1, n - 1);
    const double f = at - static_cast<double>(a);
    for (std::size_t c = 0; c < ch; ++c)
      out.samples[i * ch + c] = static_cast<int16_t>(
          std::lround(clip.samples[a * ch + c] * (1 - f) + clip.samples[b * ch + c] * f));
  }
  return out;
}

std::optional<pcm_clip> decode_sound_bytes(std::span<const unsigned char> bytes, std::string& why) {
  std::optional<pcm_clip> clip;
  if (bytes.empty())
    why = "an empty file";
  else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
    clip = decode_ogg(bytes, why);
  else
    clip = decode_wav(bytes, why);
  if (clip) *clip = resampled(*clip, mixer_rate);
  return clip;
}

std::optional<pcm_clip> decode_sound_file(const std::filesystem::path& file, std::string* why) {
  bool too_large = false;
  const auto bytes = read_file_bytes(file, max_sound_file_bytes, &too_large);
  std::string reason;
  std::optional<pcm_clip> clip;
  if (too_large)
    reason = larger_than_text(max_sound_file_bytes);
  else if (!bytes)
    reason = "cannot be read";
  else
    clip = decode_sound_bytes(*bytes, reason);
  if (!clip && why) *why = file.string() + ": " + reason;
  return clip;
}

std::unique_ptr<vorbis_stream> vorbis_stream::open(
    std::shared_ptr<const std::vector<unsigned char>> bytes) {
  if (!bytes) return nullptr;
  std::unique_ptr<vorbis_stream> s(new vorbis_stream);
  std::string why;
  s->v_ = open_vorbis(*bytes, s->arena_, why);
  if (!s->v_) return nullptr;
  // A stream lives as long as its theme plays: opened again in a block of the size this file
  // says it needs (with room to spare) instead of keeping the whole limit.
  const stb_vorbis_info need = stb_vorbis_get_info(s->v_);
  // Needs that add up to 160000 bytes give 200000 + 16384 = 216384. A result no smaller than the
  // present arena skips the reopening.
  const std::size_t fit = (static_cast<std::size_t>(need.setup_memory_required) +
                           need.setup_temp_memory_required + need.temp_memory_required) *
                              5 / 4 +
                          16384;
  if (fit < s->arena_.size()) {
    std::vector<char> small(fit, 0);
    stb_vorbis_alloc alloc{small.data(), static_cast<int>(small.size())};
    int error = 0;
    // If the second open fails, the first decoder and its full arena stay in use. The old decoder
    // is closed before its arena is replaced, because it lives inside it.
    if (::stb_vorbis* v = stb_vorbis_open_memory(bytes->data(), static_cast<int>(bytes->size()),
                                                 &error, &alloc)) {
      stb_vorbis_close(s->v_);
      s->v_ = v;
      s->arena_ = std::move(small);  // the buffer moves, its address stays
    }
  }
  // The decoder reads straight from these bytes without copying them, so the stream keeps a share
  // in them. Moving the pointer leaves the data where it is.
  s->bytes_ = std::move(bytes);
  const stb_vorbis_info info = stb_vorbis_get_info(s->v_);
  s->channels_ = info.channels;
  s->rate_ = static_cast<int>(info.sample_rate);
  return s;
}

// Runs before the members are destroyed, so the decoder is closed while its arena and bytes still
// exist. v_ is null when open failed.
vorbis_stream::~vorbis_stream() {
  if (v_) stb_vorbis_close(v_);
}

// Moves one frame on at the file's rate; false at the end (when not looping, or empty).
bool vorbis_stream::source_frame(bool loop, bool& rewound) {
  // Refills the chunk once its frames are used up. Two channels are requested whatever the file
  // has, so mono arrives on both sides and the index arithmetic stays in pairs.
  while (chunk_at_ * 2 >= chunk_.size()) {
    chunk_.resize(2 * 1024);
    const int got = stb_vorbis_get_samples_short_interleaved(v_, 2, chunk_.data(),
                                                             static_cast<int>(chunk_.size()));
    chunk_at_ = 0;
    if (got > 0) {
      chunk_.resize(static_cast<std::size_t>(got) * 2);
      rewound = false;
      continue;
    }
    chunk_.clear();
    if (!loop || rewound) return false;
    stb_vorbis_seek_start(v_);
    rewound = true;  // an empty stream must not spin
  }
  prev_[0] = next_[0];
  prev_[1] = next_[1];
  next_[0] = chunk_[chunk_at_ * 2];
  next_[1] = chunk_[chunk_at_ * 2 + 1];
  ++chunk_at_;
  return true;
}

// phase_ is the position between prev_ and next_, kept across calls so that consecutive reads join
// up. Returns the frames written, fewer than asked only when the source ends; out needs room for
// two samples a frame.
std::size_t vorbis_stream::read(int16_t* out, std::size_t frames, bool loop) {
  const double step = static_cast<double>(rate_) / mixer_rate;
  bool rewound = false;
  for (std::size_t done = 0; done < frames; ++done) {
    // A source at half the mixer's rate steps by 0.5 and uses each frame twice; one at double the
    // rate steps by 2 and takes in two frames per output.
    while (phase_ >= 1) {
      if (!source_frame(loop, rewound)) return done;
      phase_ -= 1;
    }
    for (int c = 0; c < 2; ++c)
      out[2 * done + static_cast<std::size_t>(c)] =
          static_cast<int16_t>(std::lround(prev_[c] + (next_[c] - prev_[c]) * phase_));
    phase_ += step;
  }
  return frames;
}

}  // namespace prowl
