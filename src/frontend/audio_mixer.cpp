/*
 * Turns requests to play clips into voices and adds those voices up into 16-bit stereo on demand.
 * play and play_at both go through start, which finds the sound and appends to voices_; mix then
 * advances each voice, scales it by its gains and fade, and drops the finished ones. Requests and
 * mixing may come from different threads, so lock_ guards the voices, caches, volumes and
 * listener. The private helpers effect, open_stream and gains take no lock themselves and count on
 * the caller holding it; locking again inside them would deadlock, as the mutex is not recursive.
 */
#include "frontend/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/engine.h"
#include "engine/file_bytes.h"
#include "frontend/gl_renderer.h"

namespace prowl {

namespace {

bool plain_clip_name(std::string_view clip) {
  // Clip names are names, not paths: anything with a separator stays silent.
  return !clip.empty() && clip.find('/') == std::string_view::npos &&
         clip.find('\\') == std::string_view::npos && clip.find("..") == std::string_view::npos;
}

}  // namespace

// A theme decoded as it plays: the whole file stays in memory (a few hundred KB), its samples
// do not (tens of MB).
struct audio_mixer::stream {
  std::unique_ptr<vorbis_stream> v;
  std::size_t read(int16_t* out, std::size_t frames, bool loop) {
    return v->read(out, frames, loop);
  }
};

void hear_from_view(const engine& eng, audio_output& out) {
  if (!eng.has_scene()) return;
  const view_setup v = choose_view(eng);
  // Looking along z, f = (0, 0, 1) gives right = (1, 0, 0). The length is left as it comes, since
  // the mixer's set_listener normalizes it.
  const vec3 f = v.target - v.eye;
  // The scene is left-handed (x right, y up, z forward): right is up x forward.
  out.set_listener({v.eye.x, v.eye.y, v.eye.z}, {f.z, 0, -f.x});
}

audio_mixer::audio_mixer(std::filesystem::path sounds_dir) : dir_(std::move(sounds_dir)) {}

audio_mixer::~audio_mixer() = default;

bool audio_mixer::is_music(std::string_view clip) {
  constexpr std::string_view suffix = "_theme";
  // The name must be longer than the suffix: "_theme" alone counts as an effect.
  return clip.size() > suffix.size() && clip.substr(clip.size() - suffix.size()) == suffix;
}

std::shared_ptr<const pcm_clip> audio_mixer::effect(const std::string& clip) {
  // The cached pointer may be null: a clip already found unusable stays silent without being
  // decoded again.
  if (auto it = cache_.find(clip); it != cache_.end()) return it->second;
  std::shared_ptr<const pcm_clip> out;
  bool there = false;
  if (plain_clip_name(clip)) {
    // The .ogg is tried first; the .wav is used when there is no .ogg or it does not decode.
    for (const char* ext : {".ogg", ".wav"}) {
      std::error_code ec;
      there = there || std::filesystem::exists(dir_ / (clip + ext), ec);
      if (auto p = decode_sound_file(dir_ / (clip + ext)); p && p->channels > 0) {
        out = std::make_shared<const pcm_clip>(std::move(*p));
        break;
      }
    }
  }
  // A clip whose file is not there yet (the page fetches the level's sounds after the menu) is
  // looked for again next time; one that is there and does not decode is not.
  if (there || !plain_clip_name(clip)) cache_[clip] = out;
  return out;
}

// files_ keeps the compressed bytes, shared by the streams of a theme, while each call opens a
// decoder of its own. A file that gives no bytes is remembered as null and not read again.
std::shared_ptr<audio_mixer::stream> audio_mixer::open_stream(const std::string& clip) {
  if (!plain_clip_name(clip)) return nullptr;
  auto it = files_.find(clip);
  if (it == files_.end()) {
    const auto file = dir_ / (clip + ".ogg");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return nullptr;  // looked for again next time
    auto bytes = read_file_bytes(file, max_sound_file_bytes).value_or(std::vector<unsigned char>());
    it = files_
             .emplace(clip, bytes.empty() ? nullptr
                                          : std::make_shared<const std::vector<unsigned char>>(
                                                std::move(bytes)))
             .first;
  }
  if (!it->second) return nullptr;
  auto v = vorbis_stream::open(it->second);
  if (!v) return nullptr;
  auto s = std::make_shared<stream>();
  s->v = std::move(v);
  return s;
}

void audio_mixer::play(std::string_view clip, bool loop) { start(clip, loop, nullptr); }

// The place matters for effects only; start ignores it for a theme.
void audio_mixer::play_at(std::string_view clip, bool loop, audio_point where) {
  start(clip, loop, &where);
}

void audio_mixer::start(std::string_view clip, bool loop, const audio_point* where) {
  std::lock_guard<std::mutex> hold(lock_);
  // A clip asked for while muted is dropped, not kept for later.
  if (muted_) return;
  const std::string name(clip);
  const float fade_frames = music_fade_seconds * static_cast<float>(rate);
  if (is_music(clip)) {
    // The same theme again keeps playing; another one cross-fades in.
    bool fading_other = false;
    for (auto& v : voices_) {
      if (!v.music) continue;
      // Only a voice that is not fading out counts as playing. A theme asked for again during its
      // fade-out gets a second voice that fades in from the start of the clip.
      if (v.clip == clip && v.fade_step >= 0) return;
      // A voice already fading out keeps its own pace. Since the others are turned down here, at
      // most one theme at a time is not on its way out.
      if (v.fade_step >= 0) v.fade_step = -1.0F / fade_frames;
      fading_other = true;
    }
    auto s = open_stream(name);
    if (!s) return;
    voice v;
    v.clip = name;
    v.music = std::move(s);
    v.loop = loop;
    // With no other theme sounding, the new one starts at full gain.
    v.fade = fading_other ? 0.0F : 1.0F;
    v.fade_step = fading_other ? 1.0F / fade_frames : 0.0F;
    voices_.push_back(std::move(v));
    return;
  }
  auto pcm = effect(name);
  if (!pcm || pcm->samples.empty()) return;
  // A looping effect plays once at a time; others keep their newest few voices.
  const std::size_t limit = loop ? 1 : voices_per_clip;
  std::size_t same = static_cast<std::size_t>(std::count_if(
      voices_.begin(), voices_.end(), [&](const voice& v) { return v.clip == clip; }));
  // New voices are appended, so the oldest come first and are erased until there is room for one
  // more. With 3 voices of a clip and a limit of 3, the first goes and the new one makes 3 again;
  // a looping effect starts over.
  for (auto it = voices_.begin(); same >= limit && it != voices_.end();) {
    if (it->clip == clip) {
      it = voices_.erase(it);
      --same;
    } else {
      ++it;
    }
  }
  voice v;
  v.clip = name;
  v.pcm = std::move(pcm);
  v.loop = loop;
  if (where) {
    v.spatial = true;
    v.where = *where;
  }
  voices_.push_back(std::move(v));
}

void audio_mixer::stop(std::string_view clip) {
  std::lock_guard<std::mutex> hold(lock_);
  // Stopping a theme takes half the cross-fade time, 0.6 seconds; effects are cut at once.
  const float fade_frames = 0.5F * music_fade_seconds * static_cast<float>(rate);
  for (auto& v : voices_)
    if (v.music && v.clip == clip && v.fade_step >= 0) v.fade_step = -1.0F / fade_frames;
  std::erase_if(voices_, [&](const voice& v) { return !v.music && v.clip == clip; });
}

void audio_mixer::set_listener(audio_point position, audio_point right) {
  std::lock_guard<std::mutex> hold(lock_);
  listener_ = position;
  const float len = std::sqrt(right.x * right.x + right.y * right.y + right.z * right.z);
  // A direction with almost no length, as when the view looks straight down, keeps the last right
  // and avoids a division by zero.
  if (len > 1e-6F) right_ = {right.x / len, right.y / len, right.z / len};
}

void audio_mixer::set_muted(bool muted) {
  std::lock_guard<std::mutex> hold(lock_);
  muted_ = muted;
  // The voices are gone for good: after unmuting, sounds must be played again.
  if (muted) voices_.clear();
}

void audio_mixer::set_volumes(mixer_volumes v) {
  std::lock_guard<std::mutex> hold(lock_);
  // Checked before the clamp, because std::clamp lets a NaN through; anything not finite becomes
  // 0.
  volumes_.music = std::clamp(std::isfinite(v.music) ? v.music : 0.0F, 0.0F, 1.0F);
  volumes_.effects = std::clamp(std::isfinite(v.effects) ? v.effects : 0.0F, 0.0F, 1.0F);
}

mixer_volumes audio_mixer::volumes() const {
  std::lock_guard<std::mutex> hold(lock_);
  return volumes_;
}

std::size_t audio_mixer::playing() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<std::size_t>(std::count_if(voices_.begin(), voices_.end(),
                                                [](const voice& v) { return v.fade_step >= 0; }));
}

std::string audio_mixer::music() const {
  std::lock_guard<std::mutex> hold(lock_);
  // Newest first, skipping themes that are fading out.
  for (auto it = voices_.rbegin(); it != voices_.rend(); ++it)
    if (it->music && it->fade_step >= 0) return it->clip;
  return {};
}

void audio_mixer::gains(const voice& v, float& left, float& right) const {
  float g = v.music ? volumes_.music : volumes_.effects;
  left = right = g;
  if (!v.spatial) return;
  const float dx = v.where.x - listener_.x, dy = v.where.y - listener_.y,
              dz = v.where.z - listener_.z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Inverse distance past the near radius, faded to nothing at the far one.
  float att = near_distance / std::max(d, near_distance);
  // At distance 8 the gain is 4/8 times (60 - 8)/56, about 0.46; up to 4 both factors are 1, and
  // from 60 on the second is 0.
  att *= std::clamp((far_distance - d) / (far_distance - near_distance), 0.0F, 1.0F);
  // From -1 at the far left to 1 at the far right. A sound right at the listener has no direction
  // and goes to the middle.
  const float side = d > 1e-4F ? (dx * right_.x + dy * right_.y + dz * right_.z) / d : 0.0F;
  // Equal-power pan, unity in the middle.
  const float angle = (std::clamp(side, -1.0F, 1.0F) + 1.0F) * 0.25F * 3.14159265F;
  // In the middle the angle is a quarter of pi and both sides get 0.707 * 1.414 = 1; at the far
  // right the left gets 0 and the right 1.414.
  left = g * att * std::cos(angle) * 1.41421356F;
  right = g * att * std::sin(angle) * 1.41421356F;
}

void audio_mixer::mix(int16_t* out, std::size_t frames) {
  std::lock_guard<std::mutex> hold(lock_);
  // Summed as floats, so loud voices together may pass the 16-bit range and are clamped once, at
  // the end.
  acc_.assign(2 * frames, 0.0F);
  if (muted_) voices_.clear();
  for (auto& v : voices_) {
    float gl = 0, gr = 0;
    gains(v, gl, gr);
    if (v.music) {
      scratch_.resize(2 * frames);
      const std::size_t got = v.music->read(scratch_.data(), frames, v.loop);
      for (std::size_t i = 0; i < got; ++i) {
        // Moved on for each frame, not each call, so the fade is a smooth ramp whatever the block
        // size.
        v.fade = std::clamp(v.fade + v.fade_step, 0.0F, 1.0F);
        acc_[2 * i] += scratch_[2 * i] * gl * v.fade;
        acc_[2 * i + 1] += scratch_[2 * i + 1] * gr * v.fade;
      }
      // A short read means the theme has ended. The mark -2 cannot be mistaken for a fade, whose
      // step is -1 divided by its number of frames.
      if (got < frames || (v.fade_step < 0 && v.fade <= 0)) v.fade_step = -2;  // done
      continue;
    }
    const pcm_clip& p = *v.pcm;
    const std::size_t total = p.frames();
    const std::size_t ch = static_cast<std::size_t>(p.channels);
    for (std::size_t i = 0; i < frames && v.pos < total; ++i) {
      const float l = p.samples[v.pos * ch];
      // A mono clip plays its one channel on both sides.
      const float r = ch > 1 ? p.samples[v.pos * ch + 1] : l;
      acc_[2 * i] += l * gl;
      acc_[2 * i + 1] += r * gr;
      // A looping clip wraps at its last frame and goes on within the same block; any other stops
      // at total, which marks it as finished below.
      if (++v.pos >= total && v.loop) v.pos = 0;
    }
  }
  // Erased after the loop, since erasing inside it would invalidate the iteration.
  std::erase_if(voices_, [](const voice& v) {
    return v.fade_step <= -2 || (!v.music && !v.loop && v.pos >= v.pcm->frames());
  });
  // Two voices at 30000 add up to 60000 and come out as 32767 instead of wrapping to a negative
  // sample.
  for (std::size_t i = 0; i < 2 * frames; ++i)
    out[i] = static_cast<int16_t>(std::clamp(std::lround(acc_[i]), -32768L, 32767L));
}

}  // namespace prowl
