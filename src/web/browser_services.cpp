/*
 * Carries the game's links, sound and saves to the browser. Links must pass a scheme check before
 * the page opens them. Sound requests go to the mixer, which the page drains through mix; the
 * first pull sets heard_, and wanted_ lets files_arrived ask for a theme again. Saving compares
 * file stamps and asks the page for a copy when they differ.
 */
#include "web/browser_services.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "frontend/audio_mixer.h"

namespace prowl {

// The page's script keeps these; each call is a no-op where the page has none (node).
// clang-format off
EM_JS(void, prowl_js_open, (const char* url), {
  if (typeof window !== 'undefined')
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
});
EM_JS(void, prowl_js_sync, (), {
  if (typeof prowlPage !== 'undefined') prowlPage.sync();
});
// clang-format on
bool browser_may_open(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20) return false;  // no hidden line breaks or tabs
  return scheme == "https" || scheme == "http" || scheme == "market";
}

bool browser_links::open(std::string_view url) {
  if (!browser_may_open(url)) return false;
  prowl_js_open(std::string(url).c_str());
  return true;
}

browser_audio::browser_audio(std::function<sound_gains()> settings, std::filesystem::path sounds)
    : settings_(std::move(settings)), mixer_(std::move(sounds)) {}

void browser_audio::play(std::string_view clip, bool loop) {
  if (muted()) return;
  if (audio_mixer::is_music(clip)) {
    wanted_ = clip;
    wanted_loop_ = loop;
  } else if (!heard_ && !loop) {
    return;
  }
  mixer_.play(clip, loop);
}

void browser_audio::play_at(std::string_view clip, bool loop, audio_point where) {
  if (audio_mixer::is_music(clip)) return play(clip, loop);
  if (muted() || (!heard_ && !loop)) return;
  mixer_.play_at(clip, loop, where);
}

void browser_audio::stop(std::string_view clip) {
  if (clip == wanted_) wanted_.clear();
  mixer_.stop(clip);
}

void browser_audio::mix(int16_t* out, std::size_t frames) {
  heard_ = true;
  mixer_.mix(out, frames);
}

void browser_audio::files_arrived() {
  if (!wanted_.empty() && mixer_.music() != wanted_ && !muted()) mixer_.play(wanted_, wanted_loop_);
}

void browser_audio::update() {
  const sound_gains g = settings_ ? settings_() : sound_gains{};
  // sent_ starts at defaults, so sent_once_ makes the first call pass the mute state on even when
  // it equals them.
  if (g.muted != sent_.muted || !sent_once_) mixer_.set_muted(g.muted);
  // Forgotten on the change to muted, so files_arrived cannot bring the old theme back once sound
  // is on again.
  if (g.muted && !sent_.muted) wanted_.clear();
  mixer_.set_volumes({g.music, g.effects});
  sent_ = g;
  sent_once_ = true;
}

std::string profile_sync::stamp() const {
  // What a commit touches: the profile, its journal, the analytics events.
  std::string s;
  for (const char* name : {"profile.db", "profile.db-journal", "analytics.jsonl"}) {
    struct stat st {};
    std::string path = folder_ + "/" + name;
    // A missing file leaves "-;", so a journal appearing or vanishing changes the stamp too; a
    // lone 10-byte profile modified at 5 s gives "10:5.0;-;-;".
    if (::stat(path.c_str(), &st) == 0)
      s += std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + ";";
    else
      s += "-;";
  }
  return s;
}

bool profile_sync::after_frame() {
  std::string s = stamp();
  // A stamp is never empty, so the first call asks for a copy unless now() ran before it.
  if (s == last_) return false;
  last_ = s;
  prowl_js_sync();
  return true;
}

void profile_sync::now() {
  // Keeping the stamp here stops the next after_frame from asking again for the same state.
  last_ = stamp();
  prowl_js_sync();
}

}  // namespace prowl
