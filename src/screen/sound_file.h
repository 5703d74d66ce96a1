#pragma once
// Sound files as the game reads them: Ogg Vorbis (or 16-bit PCM WAV) decoded into 16-bit samples
// at the mixer's rate. The mixer and the content check share this, so a sound the check passes is
// a sound that plays. Before the decoder sees a byte, every Ogg page is checked (its layout and
// its checksum) and the stream's first header read by hand; the decoder then works inside a fixed
// block of memory, so a file that asks for more fails cleanly instead of allocating without bound.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct stb_vorbis;

namespace prowl {

// The rate the mixer plays at; every clip is brought to it as it is read.
inline constexpr int mixer_rate = 44100;
// The longest sound decoded whole (effects are seconds long; music is streamed).
inline constexpr double max_decoded_seconds = 600;

// A decoded clip: interleaved 16-bit samples.
struct pcm_clip {
  int channels = 0;
  int rate = 0;
  std::vector<int16_t> samples;
  std::size_t frames() const {
    return channels ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
};

// Empty when the bytes are an Ogg Vorbis stream the decoder may be given, else why not ("an
// Opus stream, not Vorbis", "page 3 is damaged (its checksum does not match)").
std::string ogg_vorbis_problem(std::span<const unsigned char> bytes);

// Decodes an Ogg Vorbis or WAV file at the mixer's rate; nothing when it is missing or not a
// sound, with the reason (naming the file) in `why` when given.
std::optional<pcm_clip> decode_sound_file(const std::filesystem::path& file,
                                          std::string* why = nullptr);
// The same for bytes in memory.
std::optional<pcm_clip> decode_sound_bytes(std::span<const unsigned char> bytes, std::string& why);

// A clip brought to another rate, linear between samples.
pcm_clip resampled(const pcm_clip& clip, int rate);

// An Ogg Vorbis theme decoded as it plays, at the mixer's rate, in stereo.
class vorbis_stream {
 public:
  // Null when the bytes are not a stream the decoder may be given.
  static std::unique_ptr<vorbis_stream> open(
      std::shared_ptr<const std::vector<unsigned char>> bytes);
  ~vorbis_stream();
  vorbis_stream(const vorbis_stream&) = delete;
  vorbis_stream& operator=(const vorbis_stream&) = delete;
  // Fills up to `frames` stereo frames; from the start again when `loop`. Returns the frames.
  std::size_t read(int16_t* out, std::size_t frames, bool loop);
  // The decoder's working memory this stream holds.
  std::size_t decoder_bytes() const { return arena_.capacity(); }

 private:
  vorbis_stream() = default;
  bool source_frame(bool loop, bool& rewound);
  std::shared_ptr<const std::vector<unsigned char>> bytes_;
  std::vector<char> arena_;
  ::stb_vorbis* v_ = nullptr;
  int channels_ = 0, rate_ = 0;
  std::vector<int16_t> chunk_;  // decoded stereo frames at the file's rate
  std::size_t chunk_at_ = 0;
  int16_t prev_[2] = {0, 0}, next_[2] = {0, 0};
  double phase_ = 1;  // between prev_ and next_, in source frames
};

}  // namespace prowl
