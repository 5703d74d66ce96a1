#include "engine/animator.h"

#include <mutex>
#include <unordered_map>

#include "engine/engine.h"

namespace prowl {

namespace {

struct name_hash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// Flag names to numbers for the whole process: a fixed vocabulary, so it only grows.
struct flag_table {
  std::mutex lock;
  std::unordered_map<std::string, animator::flag_id, name_hash, std::equal_to<>> ids;
  std::vector<std::string> names;
};

flag_table& flag_names() {
  static flag_table t;
  return t;
}

}  // namespace

animator::flag_id animator::flag(std::string_view name) {
  flag_table& t = flag_names();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.ids.find(name);
  if (it != t.ids.end()) return it->second;
  const auto id = static_cast<flag_id>(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(std::string(name), id);
  return id;
}

std::map<std::string, bool, std::less<>> animator::flags() const {
  std::map<std::string, bool, std::less<>> out;
  flag_table& t = flag_names();
  std::lock_guard<std::mutex> hold(t.lock);
  for (std::size_t i = 0; i < flags_.size(); ++i)
    if (flags_[i] != unset) out[t.names[i]] = flags_[i] == on;
  return out;
}

void animator::set_bool(flag_id f, bool v) {
  if (f >= flags_.size()) flags_.resize(f + 1, unset);
  // Flags are read at the animator's step: a flag set off and on again before then leaves its
  // clip running, the way a state machine sees only the state it is in when it ticks.
  flags_[f] = v ? on : off;
}

float animator::get_float(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0F : it->second;
}

void animator::update() {
  float dt = eng().delta_time();
  if (dt <= 0) return;
  for (std::size_t ci = 0; ci < clips.size(); ++ci) {
    if (!get_bool(clip_flag(clips[ci]))) {
      // Off at this step: the clip starts over the next time its flag is on at a step.
      clips[ci].time = 0;
      continue;
    }
    if (clips[ci].length <= 0) continue;
    float from = clips[ci].time;
    float to = from + dt;
    // Events at moments passed this frame, including across the loop point.
    std::vector<const animation_event*> due;
    for (auto& e : clips[ci].events) {
      if (e.time > from && e.time <= to) due.push_back(&e);
      if (clips[ci].loop && to > clips[ci].length && e.time <= to - clips[ci].length)
        due.push_back(&e);
    }
    if (to > clips[ci].length)
      to = clips[ci].loop ? std::fmod(to, clips[ci].length) : clips[ci].length;
    clips[ci].time = to;
    if (clips[ci].once && to >= clips[ci].length) set_bool(clip_flag(clips[ci]), false);
    auto copy = due;
    for (auto* e : copy) {
      animation_event ev = *e;
      eng().call_on_object(object(), ev.op, ev.arg);
      if (!is_active_and_enabled()) return;
    }
  }
}

void animator::reflect(type_builder<animator>& b) {
  // Flags the animator starts with, so a clip can play from the first frame (an opening
  // animation): {"Opening": true}.
  b.custom_field("flags", [](animator& a, const nlohmann::json& j, load_context&) {
    if (!j.is_object()) detail::bad_field("an object of flag names and bools", j);
    for (auto& [k, v] : j.items()) {
      if (!v.is_boolean()) detail::bad_field("a bool for each flag", v);
      a.set_bool(k, v.get<bool>());
    }
  });
  b.custom_field("clips", [](animator& a, const nlohmann::json& j, load_context&) {
     if (!j.is_array()) detail::bad_field("an array of clips", j);
     std::vector<animation_clip> out;
     for (std::size_t i = 0; i < j.size(); ++i) {
       const auto& c = j[i];
       auto where = [i] { return "[" + std::to_string(i) + "] "; };
       if (!c.is_object()) throw load_error(where() + "a clip needs a \"name\"");
       // Each key looked up once: an animal's clips are read for every animal of a level.
       const auto end = c.end();
       const auto name = c.find("name"), flag = c.find("flag"), length = c.find("length"),
                  loop = c.find("loop"), once = c.find("once"), animation = c.find("animation"),
                  events = c.find("events");
       if (name == end || !name->is_string()) throw load_error(where() + "a clip needs a \"name\"");
       animation_clip clip;
       clip.name = name->get<std::string>();
       clip.flag = flag != end ? flag->get<std::string>() : clip.name;
       if (length != end) {
         if (!length->is_number()) throw load_error(where() + "\"length\" is not a number");
         const double seconds = length->get<double>();
         // A clip of no length would end as it starts (a looping one, never advance).
         if (!(seconds > 0 && seconds <= 86400))
           throw load_error(where() + "\"length\" is " + length->dump() +
                            ", but must be more than 0 and at most 86400 seconds");
         clip.length = static_cast<float>(seconds);
       }
       if (loop != end) clip.loop = loop->get<bool>();
       if (once != end) clip.once = once->get<bool>();
       if (clip.once) clip.loop = false;
       if (animation != end) {
         if (!animation->is_string()) throw load_error(where() + "\"animation\" is not a name");
         clip.animation = animation->get<std::string>();
       }
       if (events != end) {
         if (!events->is_array()) throw load_error(where() + "\"events\" is not an array");
         for (const auto& e : *events) {
           const auto op = e.is_object() ? e.find("op") : e.end();
           const auto time = e.is_object() ? e.find("time") : e.end();
           if (op == e.end() || !op->is_string() || time == e.end() || !time->is_number())
             throw load_error(where() + "an event needs a \"time\" number and an \"op\" name");
           const auto arg = e.find("arg");
           clip.events.push_back({detail::to_float(*time), op->get<std::string>(),
                                  arg != e.end() ? arg_from_json(*arg) : op_arg{}});
         }
       }
       out.push_back(std::move(clip));
     }
     a.clips = std::move(out);
   }).after_load([](animator& a) {
    // Every event must name an operation that some component of the object has.
    for (auto& clip : a.clips)
      for (auto& e : clip.events) {
        bool found = false;
        for (auto& c : a.object().components())
          if (c->type() && c->type()->find_op(e.op)) found = true;
        if (!found)
          throw load_error("clips: clip '" + clip.name + "' calls '" + e.op +
                           "', which no component here has");
      }
  });
}

}  // namespace prowl
