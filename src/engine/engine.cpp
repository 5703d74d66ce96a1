/*
 * Drives the game frame by frame and holds what hangs on the loaded scene: delayed calls, timed
 * sequences and trigger contacts. A frame runs pending starts, updates, due calls, sequences, late
 * updates and contacts in that order, and only then carries out a requested scene change. Load
 * requests therefore just note an index, so the lists being walked are not torn down by them,
 * while open_scene() switches at once and belongs outside step(). Calls and sequences carry the
 * number of the frame they were made or last resumed in, which keeps each from running again in
 * that frame.
 */
#include "engine/engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/content_path.h"
#include "engine/file_bytes.h"
#include "engine/physics.h"
#include "engine/scene_loader.h"
#include "engine/text_escape.h"
#include "engine/ui.h"
#include "platform/bounded.h"

namespace prowl {

namespace {
// Frame sums of 1/60 s drift by a few ulps; a wait of 8 s must end on the 480th frame.
constexpr double time_epsilon = 1e-7;
}  // namespace

engine::engine(const type_registry& types, services svc)
    : types_(types), svc_(svc), contacts_(std::make_unique<contact_system>()) {
  // Added first, so the commit runs before end-of-frame callbacks registered later.
  if (svc_.store) on_end_of_frame([this] { svc_.store->commit(); });
}

// The scene is torn down while the other members still exist, with unloading_ set so that forget()
// and on_deactivated() skip their per-component work. The commit comes last to include whatever
// the teardown wrote to the store.
engine::~engine() {
  if (current_) {
    unloading_ = true;
    current_->unload();
    current_.reset();
    unloading_ = false;
  }
  for (auto& s : sequences_) s->h.destroy();
  sequences_.clear();
  if (svc_.store) svc_.store->commit();
}

void engine::add_scene(std::string name, std::filesystem::path file) {
  // A null document beside a file path means "not read yet"; build() fills it at the first use.
  build_list_.push_back({std::move(name), std::move(file), nullptr});
}

void engine::add_scene(std::string name, nlohmann::json doc) {
  // The empty path tells build() that the document is already complete and that errors should name
  // the scene instead of a file.
  build_list_.push_back({std::move(name), {}, std::move(doc)});
}

void engine::add_prefab(std::string name, nlohmann::json doc) {
  // Named in errors by its file once read from one, else by its name.
  prefab_labels_.try_emplace(name, "prefab '" + name + "'");
  // Adding a name again replaces its document and keeps its label, as try_emplace leaves an
  // existing entry alone. The move must come after the label is built from the name.
  prefabs_[std::move(name)] = std::move(doc);
}

const nlohmann::json& engine::prefab(std::string_view name, std::string* file_label) {
  const std::string* label = nullptr;
  const nlohmann::json& doc = prefab_and_label(name, label);
  if (file_label) *file_label = *label;
  return doc;
}

// Looks in the map first and reads the file only on a miss. The returned reference and the label
// point into std::map nodes, which stay put when other prefabs are added.
const nlohmann::json& engine::prefab_and_label(std::string_view name, const std::string*& label) {
  auto it = prefabs_.find(name);
  if (it == prefabs_.end()) {
    // Prefab names come from data: letters, digits, '_' and '-' only, so a name is never a path.
    bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) {
      return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
             ch == '_' || ch == '-';
    });
    // Refused before the disk is touched: "door_2" passes, while "", "a.b" and "a/b" do not.
    if (!plain) throw load_error("prefab name '" + std::string(name) + "' is not a plain name");
    if (content_dir_.empty()) throw load_error("no prefab named '" + std::string(name) + "'");
    // The folder is resolved once; then only a file that is a link needs the full check.
    if (!prefab_dir_checked_) {
      prefab_dir_ = resolved_content_folder(content_dir_, "prefabs");
      prefab_dir_checked_ = true;
    }
    const std::string file_name = std::string(name) + ".json";
    const std::filesystem::path file = prefab_dir_ && plain_file_in(*prefab_dir_, file_name)
                                           ? content_dir_ / "prefabs" / file_name
                                           : content_file(content_dir_, "prefabs/" + file_name,
                                                          "prefab '" + std::string(name) + "'");
    std::string path = file.string();
    // Read first; only a file that cannot be read needs the look whether it is there at all.
    bool too_large = false;
    const std::optional<std::string> text =
        read_file_bytes<std::string>(file, max_json_file_bytes, &too_large);
    if (too_large)
      throw load_error(escape_text(path) + ": " + larger_than_text(max_json_file_bytes));
    if (!text) {
      if (!std::filesystem::exists(file))
        throw load_error("no prefab named '" + std::string(name) + "'");
      throw load_error(escape_text(path) + ": cannot be read");
    }
    // Parsing happens before the insertion, so a file with bad JSON leaves no entry behind and the
    // next ask reads it again.
    it = prefabs_.emplace(std::string(name), parse_json_text(*text, path)).first;
    prefab_labels_[std::string(name)] = std::move(path);
  }
  auto l = prefab_labels_.find(name);
  label = &l->second;
  return it->second;
}

const std::set<std::string, std::less<>>* engine::icon_names() {
  if (content_dir_.empty()) return nullptr;
  if (!icon_names_read_) {
    // Set before the attempt, so a failed read is remembered too and not repeated until
    // set_content_dir() resets the flag.
    icon_names_read_ = true;
    icon_names_.reset();
    try {
      const std::filesystem::path file =
          content_file(content_dir_, "icons/icons.json", "the icon atlas");
      // Content without an atlas of its own is drawn with the shipped icons (as the fonts are):
      // its names are not held to one here.
      if (std::filesystem::exists(file)) {
        // Made before the parse, so an atlas file without an "icons" object yields an empty set,
        // not the null that stands for "no atlas".
        icon_names_.emplace();
        const nlohmann::json doc = read_json_file(file.string());
        if (auto it = doc.find("icons"); it != doc.end() && it->is_object())
          for (const auto& [name, cell] : it->items()) icon_names_->insert(name);
      }
    } catch (const load_error&) {
      // Left empty: every icon a scene names is then refused, saying the atlas is unreadable.
      icon_names_.emplace();
    }
  }
  return icon_names_ ? &*icon_names_ : nullptr;
}

// With duplicate names the lowest index wins.
int engine::scene_index(std::string_view name) const {
  for (std::size_t i = 0; i < build_list_.size(); ++i)
    if (build_list_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Makes a scene without touching the current one, so a throw from here leaves the running game as
// it was.
std::unique_ptr<scene> engine::build(int index) {
  if (index < 0 || index >= scene_count())
    throw load_error("no scene with build index " + std::to_string(index));
  scene_entry& e = build_list_[static_cast<std::size_t>(index)];
  if (!e.file.empty()) {
    // Scene files do not change while the game runs: read each once.
    if (e.doc.is_null()) e.doc = read_json_file(e.file.string());
    return build_scene(*this, e.doc, e.file.string(), e.name, index);
  }
  return build_scene(*this, e.doc, "scene '" + e.name + "'", e.name, index);
}

void engine::open_scene(int index) { switch_to(build(index)); }

// Takes a scene that is already built, then drops everything tied to the old one before the new
// one goes live. Delays and sequences hold raw component pointers, so they must not survive the
// switch; clearing them before go_live() also keeps what the new scene schedules there.
void engine::switch_to(std::unique_ptr<scene> next) {
  if (svc_.store) {
    svc_.store->commit();
    svc_.store->checkpoint();
  }
  if (current_) {
    unloading_ = true;
    current_->unload();
    current_.reset();
    unloading_ = false;
  }
  // run_scheduled() compares this count after each call to notice that its queue was replaced
  // under it.
  ++scene_loads_;
  pointed_ = nullptr;
  contacts_->clear();
  scheduled_.clear();
  for (auto& s : sequences_) s->h.destroy();
  sequences_.clear();
  // Set before go_live(), so code run from there finds the new scene through active_scene().
  current_ = std::move(next);
  current_->go_live();
}

// The last request made in a frame wins; a negative index means that none is pending.
void engine::load_scene(int index) { pending_load_ = index; }

void engine::load_scene(std::string_view name) {
  int i = scene_index(name);
  if (i < 0) {
    // An unknown name leaves an earlier request of the same frame in place.
    load_failure_ = "no scene named '" + std::string(name) + "'";
    log().write(load_failure_);
    return;
  }
  pending_load_ = i;
}

void engine::reload_scene() {
  if (current_) pending_load_ = current_->build_index();
}

void engine::step(double frame_seconds) {
  ++frame_;
  unscaled_time_ += frame_seconds;
  // With a frame of 1/60 s and a time scale of 0.5, delta_ is 1/120 s. At scale 0 game time stands
  // still and delays stop coming due, but updates still run and unscaled time goes on.
  delta_ = static_cast<float>(frame_seconds * time_scale_);
  time_ += frame_seconds * time_scale_;
  if (svc_.ads) svc_.ads->pump();

  if (current_) {
    // Start runs for what was enabled since the last frame (and what those starts enable).
    auto& pending = current_->pending_start_;
    // The size is read again on each pass because a start may append to this list; an index also
    // survives the reallocation.
    for (std::size_t i = 0; i < pending.size(); ++i) {
      component* c = pending[i];
      if (c->started_ || !c->awoken_ || !c->is_active_and_enabled()) continue;
      // Marked before the call, so a second entry for the same component is skipped.
      c->started_ = true;
      c->start();
    }
    pending.clear();
    auto& ups = current_->updaters_;
    // The count is fixed up front: with 10 updaters, one added during the loop becomes the 11th
    // and first updates in the next frame.
    const std::size_t n = ups.size();
    for (std::size_t i = 0; i < n; ++i) {
      component* c = ups[i];
      if (c->started_ && c->is_active_and_enabled()) c->update();
    }
    // Delays and sequences run between the two update passes, so late_update sees their effects in
    // the same frame.
    run_scheduled();
    run_sequences();
    auto& lates = current_->late_updaters_;
    const std::size_t m = lates.size();
    for (std::size_t i = 0; i < m; ++i) {
      component* c = lates[i];
      if (c->started_ && c->is_active_and_enabled()) c->late_update();
    }
    if (contacts_stepped_) contacts_->step();
  }

  if (pending_load_ >= 0) {
    int index = pending_load_;
    // Reset before the load, so a request made while the new scene goes live is kept for the next
    // frame.
    pending_load_ = -1;
    try {
      switch_to(build(index));
      load_failure_.clear();
    } catch (const load_error& e) {
      load_failure_ = e.what();
      log().write(load_failure_);
    }
  }
  // Runs after a failed load as well. A callback must not register another one here, since growing
  // the vector would invalidate this loop.
  for (auto& fn : end_of_frame_) fn();
}

// The operation and its argument are checked now, so a mistake throws at the caller and not when
// the delay ends. A negative delay counts as 0, and a delay of 0 made in frame 12 runs in frame 13
// at the earliest.
void engine::invoke(component& c, std::string_view op, float delay, op_arg arg) {
  const op_info* info = c.type() ? c.type()->find_op(op) : nullptr;
  if (!info)
    throw std::logic_error(
        "invoke: " + std::string(c.type() ? c.type()->name : "unregistered type") +
        " has no operation '" + std::string(op) + "'");
  op_arg converted;
  if (!convert_arg(arg, info->arg, converted))
    throw std::logic_error("invoke: operation '" + std::string(op) + "' takes " +
                           to_string(info->arg));
  scheduled_.push_back({time_ + std::max(0.0F, delay), schedule_order_++, frame_, &c, info,
                        std::move(converted), c.lifetime()});
  std::push_heap(scheduled_.begin(), scheduled_.end(), scheduled::later);
}

void engine::cancel_invoke(const component& c, std::string_view op) {
  // Removing entries from the middle breaks the heap order, so the heap is rebuilt, but only when
  // something was removed. An empty op matches every delay of the component.
  if (std::erase_if(scheduled_, [&](const scheduled& s) {
        return s.target == &c && (op.empty() || s.op->name == op);
      }))
    std::make_heap(scheduled_.begin(), scheduled_.end(), scheduled::later);
}

bool engine::is_invoking(const component& c, std::string_view op) const {
  return std::any_of(scheduled_.begin(), scheduled_.end(), [&](const scheduled& s) {
    return s.target == &c && (op.empty() || s.op->name == op);
  });
}

bool engine::scheduled::later(const scheduled& a, const scheduled& b) {
  // The standard heap functions put the greatest element on top, so "later" serves as "less". Of
  // two calls due at 2.0 with orders 5 and 7, the one with order 5 comes off first.
  return a.due > b.due || (a.due == b.due && a.order > b.order);
}

void engine::run_scheduled() {
  // Calls due now, earliest first, off the top of a heap; calls they schedule (and calls made
  // this frame) wait for a later one.
  deferred_.clear();
  const uint64_t loads = scene_loads_;
  while (!scheduled_.empty() && scheduled_.front().due <= time_ + time_epsilon) {
    std::pop_heap(scheduled_.begin(), scheduled_.end(), scheduled::later);
    // Moved out before the call, because the operation may schedule more and reallocate the heap.
    scheduled s = std::move(scheduled_.back());
    scheduled_.pop_back();
    if (s.frame >= frame_) {
      // Kept apart until the loop ends; pushed straight back, it would be due on top again and the
      // loop would not finish.
      deferred_.push_back(std::move(s));
      continue;
    }
    // The lifetime is tested first, since the target pointer may be read only while the component
    // still exists.
    if (s.alive.expired() || s.target->destroyed()) continue;
    s.op->call(*s.target, s.arg);
    if (scene_loads_ != loads) return;  // a call switched scenes: what was put aside is gone
  }
  for (auto& s : deferred_) {
    scheduled_.push_back(std::move(s));
    std::push_heap(scheduled_.begin(), scheduled_.end(), scheduled::later);
  }
  deferred_.clear();
}

// Takes the coroutine handle over from the sequence object; from here the engine destroys it.
void engine::start_sequence(component& c, sequence s) {
  auto rs = std::make_unique<running_sequence>();
  rs->owner = &c;
  rs->h = s.release();
  rs->wake = time_;
  rs->frame = frame_;
  // The record lives on the heap, so this pointer holds even if the sequence starts others and the
  // vector grows.
  running_sequence* raw = rs.get();
  sequences_.push_back(std::move(rs));
  resume(*raw);  // the steps before the first wait run now
}

void engine::resume(running_sequence& s) {
  s.h.resume();
  if (!s.h.done() && !s.cancelled) {
    // The wait counts from the current frame's time, not from the previous wake: due at 2.00 but
    // resumed at 2.01, a wait of 1 s ends at 3.01. A wait of 0 resumes in the next frame, because
    // of the frame stamp.
    s.wake = time_ + s.h.promise().wait_seconds;
    s.frame = frame_;
  }
}

void engine::run_sequences() {
  // Sequences started by a resumed one are appended and reached by this loop, but carry the
  // current frame number and are passed over.
  for (std::size_t i = 0; i < sequences_.size(); ++i) {
    running_sequence& s = *sequences_[i];
    if (s.cancelled || s.h.done() || s.frame >= frame_ || s.wake > time_ + time_epsilon) continue;
    resume(s);
  }
  std::erase_if(sequences_, [](const std::unique_ptr<running_sequence>& s) {
    if (!s->cancelled && !s->h.done()) return false;
    // The coroutine frame is destroyed by hand before its record is erased.
    s->h.destroy();
    return true;
  });
}

void engine::stop_sequences(const component& c) {
  // Only marked here: a sequence may be the one running right now. Frames go after the pass.
  for (auto& s : sequences_)
    if (s->owner == &c) s->cancelled = true;
}

std::size_t engine::running_sequences(const component& c) const {
  // Cancelled and finished sequences can stay in the list until the next sweep, so they are left
  // out of the count.
  return static_cast<std::size_t>(std::count_if(
      sequences_.begin(), sequences_.end(),
      [&](const auto& s) { return s->owner == &c && !s->cancelled && !s->h.done(); }));
}

// Deactivation ends sequences but leaves delayed calls alone. During an unload nothing is marked,
// as the engine destroys the whole list right afterwards.
void engine::on_deactivated(const component& c) {
  if (!unloading_) stop_sequences(c);
}

void engine::forget(const component& c) {
  // A scene unloading drops every delay at once afterwards; one by one would cost n squared.
  if (unloading_) return;
  cancel_invoke(c);
  stop_sequences(c);
}

// Uses the same lookup and argument conversion as invoke(), but runs at once and answers false
// where that one throws.
bool engine::call(component& c, std::string_view op, const op_arg& arg) {
  const op_info* info = c.type() ? c.type()->find_op(op) : nullptr;
  if (!info) return false;
  op_arg converted;
  if (!convert_arg(arg, info->arg, converted)) return false;
  info->call(c, converted);
  return true;
}

bool engine::call_on_object(scene_object& o, std::string_view op, const op_arg& arg) {
  for (std::size_t i = 0; i < o.components().size(); ++i) {
    component& c = *o.components()[i];
    if (c.destroyed() || !c.type() || !c.type()->find_op(op)) continue;
    // The search ends at the first component with the operation, even a disabled one. If the
    // argument does not fit it, the result is false and later components are not tried.
    return call(c, op, arg);
  }
  return false;
}

void engine::pointer_down(scene_object& o, vec2 at) {
  pointer_event e{at, {}, 0};
  // Indexed, with the size read each time, so a handler that adds a component does not invalidate
  // the loop.
  for (std::size_t i = 0; i < o.components().size(); ++i)
    if (o.components()[i]->is_active_and_enabled()) o.components()[i]->on_pointer_down(e);
}

void engine::pointer_drag(scene_object& o, vec2 at) {
  pointer_event e{at, {}, 0};
  for (std::size_t i = 0; i < o.components().size(); ++i)
    if (o.components()[i]->is_active_and_enabled()) o.components()[i]->on_drag(e);
}

void engine::pointer_up(scene_object& o) {
  pointer_event e{};
  for (std::size_t i = 0; i < o.components().size(); ++i)
    if (o.components()[i]->is_active_and_enabled()) o.components()[i]->on_pointer_up(e);
}

bool engine::click(scene_object& o) {
  auto* b = o.get_component<button>();
  if (!b || !b->is_active_and_enabled() || !b->interactable) return false;
  // Goes straight to the button's click and not through pointer_down() and pointer_up().
  b->invoke_click();
  return true;
}

void engine::record_sound(const scene_object& o, std::string event) {
  // The path is stored as text, so the record does not depend on the object outliving a scene
  // change.
  append_bounded(sounds_, sound_event{o.path(), std::move(event), frame_}, 1000);
}

void engine::report_unwired(const std::string& type_field, const std::string& path) {
  // The key is the field without the path: the same field missing on /a and then on /b gives one
  // line, naming /a.
  if (!unwired_fields_.insert(type_field).second) return;
  unwired_.push_back("unwired: " + type_field + " on " + path);
  log().write(unwired_.back());
}

}  // namespace prowl
