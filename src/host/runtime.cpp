/*
 * Finds the content, wires the profile store, clock and other services into an engine, steps it
 * and shuts it down. The constructor opens the store before the rest, since a profile in use ends
 * the start there. The engine works through pointers to services that the runtime owns or the
 * caller lent. Closing destroys the engine before the store is flushed, because the engine's last
 * commit has to be in the store by then.
 */
#include "host/runtime.h"

#include <cstdlib>

#include "engine/content_path.h"
#include "engine/scene_loader.h"
#include "host/game_types.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "services/data_dir.h"
#include "services/system_clock.h"

namespace prowl {

std::filesystem::path binary_dir() {
  // Linux keeps /proc/self/exe as a link to the running executable; the error_code overload turns
  // a failed read into an empty path instead of an exception.
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

std::filesystem::path default_content_dir() {
  // An empty PROWL_CONTENT counts as unset; a set one is returned without a check that it exists.
  if (const char* env = std::getenv("PROWL_CONTENT"); env && *env) return env;
  std::filesystem::path bin = binary_dir();
  std::filesystem::path installed = (bin / ".." / "share" / "prowl" / "content").lexically_normal();
  std::error_code ec;
  if (std::filesystem::exists(installed, ec)) return installed;
  if (std::filesystem::exists(bin / "content" / "build.json", ec)) return bin / "content";
  return installed;  // where an error message should point
}

runtime::runtime(const runtime_options& opt)
    : log_(opt.echo_log), seed_(opt.seed), random_(opt.seed) {
  std::filesystem::path profile_path = opt.profile.empty() ? default_profile_path() : opt.profile;
  store_ = open_profile_store(profile_path, log_);
  // A throw here leaves the constructor unfinished, so the destructor and its close do not run;
  // only the members built so far are destroyed.
  if (store_->in_use())
    throw profile_in_use("the profile is open in another session; nothing was played");
  uint64_t start = opt.clock_ticks ? opt.clock_ticks : system_clock().now_ticks();
  clock_ = std::make_unique<frame_clock>(start);
  // Analytics events go beside the profile, so a scratch profile keeps its events with it.
  std::filesystem::path events;
  if (store_->persistent()) events = profile_path.parent_path() / "analytics.jsonl";
  analytics_ = std::make_unique<analytics_sink>(events);
  links_ = std::make_unique<link_launcher>(opt.open_links);
  engine_ = std::make_unique<engine>(game_types(), services{store_.get(),
                                                            clock_.get(),
                                                            &random_,
                                                            opt.ads ? opt.ads : &ads_,
                                                            analytics_.get(),
                                                            opt.links ? opt.links : links_.get(),
                                                            &log_,
                                                            opt.audio,
                                                            &graphics_,
                                                            {}});

  std::filesystem::path content = opt.content.empty() ? default_content_dir() : opt.content;
  engine_->set_content_dir(content);
  // The build list: content/build.json names the scenes by build index.
  for (build_entry& s : read_build_list(content)) engine_->add_scene(std::move(s.name), s.file);
}

runtime::~runtime() { close(); }

bool runtime::close() {
  // A later call, such as the destructor's after an explicit close, returns the first result.
  if (closed_) return saved_;
  closed_ = true;
  engine_.reset();  // unloads the scene, then commits
  // A profile that could not be written to the end is not saved, even when nothing changed.
  saved_ = !store_ || (store_->flush() && store_->save_problem().empty());
  return saved_;
}

void runtime::read_settings() {
  profile p(*store_);
  graphics_.quality_level = p.get(keys::Quality);
  graphics_.text_scale = text_scale_for(p.get(keys::TextSize));
  graphics_.reduced_motion = p.get(keys::ReducedMotion) != 0;
}

void runtime::step(double frame_seconds) {
  // The engine has not counted this frame yet, so its length is added: at 2 s with a 0.5 s frame
  // the clock is set to 2.5 s before the frame's code reads it.
  clock_->set_elapsed(engine_->unscaled_time() + frame_seconds);
  ads_.advance(frame_seconds);
  engine_->step(frame_seconds);
}

}  // namespace prowl
