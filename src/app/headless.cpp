/*
 * Plays a text script against a game that has no window, one line at a time. run_headless checks
 * the options, builds the runtime and opens the starting scene, then hands the lines to a
 * script_runner, which splits them into words and acts on the engine, the clock or the ads. The
 * runner steps frames only for `frames` and `wait`, so what the other commands do lands between
 * frames. One runtime serves the whole script, so state carries from line to line. A bad line
 * surfaces as a script_error, which run_headless turns into a located message and an exit status.
 */
#include "app/headless.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/text_escape.h"
#include "engine/ui.h"
#include "host/state_dump.h"
#include "host/window_library.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "screen/ui_layout.h"

namespace prowl {

namespace {

// Carries only what is wrong with a line; run_headless adds the script's name and line number when
// it catches it. Having its own type keeps script mistakes apart from other exceptions, which that
// catch lets through.
struct script_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Splits on spaces and tabs: `click "Main Menu/Play"` gives two words, the second without its
// quotes. A quote opens a quoted word only at a word's start, so `a"b` stays one plain word, and a
// quoted word has no escape for a quote inside it. `""` gives an empty word, a blank line an empty
// list.
std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Blanks at the end of the line stop here; without this check they would add an empty last
    // word.
    if (i >= line.size()) break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') w += line[i++];
      if (i >= line.size()) throw script_error("unclosed quote");
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
    }
    out.push_back(std::move(w));
  }
  return out;
}

// The whole word must be used up, so `12x` and an empty word fail. from_chars accepts `inf` and
// `nan`, hence the separate finite test. `what` names the value in the message.
double number(const std::string& w, const char* what) {
  double v = 0;
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  if (ec != std::errc() || p != w.data() + w.size() || !std::isfinite(v))
    throw script_error(std::string(what) + " '" + w + "' is not a number");
  return v;
}

// Stream formatting keeps six significant digits and drops trailing zeros, so 1.0 / 60 reads
// 0.0166667 and 1e-4 reads 0.0001.
std::string format_seconds(double s) {
  std::ostringstream o;
  o << s;
  return o.str();
}

// Holds references, so the runtime, the options and both streams must outlive it. One runner has
// to serve the whole script: dumped_ lives here, and a second runner would truncate the dump file
// again.
class script_runner {
 public:
  script_runner(runtime& rt, const headless_options& opt, std::ostream& out, std::ostream& err)
      : rt_(rt), opt_(opt), out_(out), err_(err) {}

  void run_line(const std::string& line) {
    auto w = split_words(line);
    // Reading w[0][0] is valid even for the empty word `""`: a std::string yields its null
    // terminator there, and the line then ends as an unknown command.
    if (w.empty() || w[0][0] == '#') return;
    const std::string& cmd = w[0];
    // The count includes the command word, so `frames 10` needs 2. It has to run before w[1] and
    // later words are read, as indexing past the list is undefined.
    auto need = [&](std::size_t n, const char* usage) {
      if (w.size() != n) throw script_error(std::string("usage: ") + usage);
    };
    if (cmd == "frames") {
      need(2, "frames N");
      double n = number(w[1], "frame count");
      if (n < 0 || n != std::floor(n))
        throw script_error("frame count '" + w[1] + "' is not a whole number");
      // Compared while still a double, so the cast to int64_t below cannot overflow.
      if (n > static_cast<double>(max_script_frames))
        throw script_error("frame count '" + w[1] + "' is more than " +
                           std::to_string(max_script_frames) + " in one command");
      for (int64_t i = 0; i < static_cast<int64_t>(n); ++i) step();
    } else if (cmd == "wait") {
      need(2, "wait SECONDS");
      double s = number(w[1], "wait");
      if (s < 0) throw script_error("wait '" + w[1] + "' is below 0 (time only goes forward)");
      if (s / opt_.frame_time > static_cast<double>(max_script_frames))
        throw script_error("wait '" + w[1] + "' takes more than " +
                           std::to_string(max_script_frames) + " frames of " +
                           format_seconds(opt_.frame_time) + " s");
      // The nanosecond taken off absorbs rounding in the summed time: if frames add 1/60 s, `wait
      // 0.05` ends after three even when their sum falls just short of 0.05. `wait 0` steps no
      // frame.
      double until = rt_.eng().unscaled_time() + s - 1e-9;
      // The count also ends a wait whose time stops growing (a clock far past its frame time).
      for (int64_t i = 0; i <= max_script_frames && rt_.eng().unscaled_time() < until; ++i) step();
    } else if (cmd == "click") {
      need(2, "click PATH");
      scene_object& o = find(w[1]);
      if (!o.get_component<button>()) throw script_error("'" + w[1] + "' is not a button");
      // A finger presses what is drawn on top: a drawn button under an overlay or a dialog
      // cannot be pressed. A button with no place on the canvas is pressed directly.
      if (auto* r = o.get_component<rect_transform>(); r && o.active_in_hierarchy()) {
        // The press is tested at the centre of the button's rectangle, so a button covered there
        // counts as covered even if its edges show.
        const vec2 at = r->screen_rect().center();
        const ui_rect banner = shown_banner(rt_.eng());
        // A covered press is only a note on err, not a script_error: the script goes on and the
        // exit status is not affected.
        if (on_banner(at, banner)) {
          err_ << "click " << w[1] << ": covered by the banner; nothing happens\n";
          return;
        }
        scene_object* hit = hit_test(ui_draw_order(rt_.eng().active_scene()), at, banner);
        if (click_target(hit) != &o) {
          err_ << "click " << w[1] << ": covered by "
               << (hit ? hit->path() : std::string("nothing")) << "; nothing happens\n";
          return;
        }
      }
      if (!rt_.eng().click(o))
        err_ << "click " << w[1] << ": the button is inactive or disabled; nothing happens\n";
    } else if (cmd == "call") {
      if (w.size() != 4 && w.size() != 5)
        throw script_error("usage: call PATH COMPONENT OPERATION [ARG]");
      scene_object& o = find(w[1]);
      // The loop does not stop at a match, so of several live components with this type name the
      // last one is used.
      component* target = nullptr;
      for (auto& c : o.components())
        if (c->type() && c->type()->name == w[2] && !c->destroyed()) target = c.get();
      if (!target) throw script_error("'" + w[1] + "' has no component " + w[2]);
      const op_info* op = target->type()->find_op(w[3]);
      if (!op) throw script_error(w[2] + " has no operation '" + w[3] + "'");
      // Both mismatches are refused: a fifth word goes through parse_arg, which throws when the
      // operation takes none, and a missing word is an error when the operation needs one.
      op_arg arg;
      if (w.size() == 5)
        arg = parse_arg(w[4], op->arg);
      else if (op->arg != arg_kind::none)
        throw script_error("operation '" + w[3] + "' takes " + to_string(op->arg));
      op_arg converted;
      convert_arg(arg, op->arg, converted);
      op->call(*target, converted);
    } else if (cmd == "point") {
      // The pointer rests on an object (a mouse over it, a finger on it); "none" takes it away.
      need(2, "point PATH|none");
      rt_.eng().set_pointed(w[1] == "none" ? nullptr : &find(w[1]));
    } else if (cmd == "press" || cmd == "drag") {
      need(4, "press|drag PATH X Y");
      scene_object& o = find(w[1]);
      vec2 at{static_cast<float>(number(w[2], "X")), static_cast<float>(number(w[3], "Y"))};
      if (cmd == "press")
        rt_.eng().pointer_down(o, at);
      else
        rt_.eng().pointer_drag(o, at);
    } else if (cmd == "release") {
      need(2, "release PATH");
      rt_.eng().pointer_up(find(w[1]));
    } else if (cmd == "type") {
      if (w.size() < 2) throw script_error("usage: type PATH TEXT");
      scene_object& o = find(w[1]);
      auto* f = o.get_component<input_field>();
      if (!f) throw script_error("'" + w[1] + "' is not an input field");
      // The text is the rest of the line after the path, as typed.
      std::size_t at = line.find(w[1]) + w[1].size();
      if (at < line.size() && line[at] == '"') ++at;
      std::string text = at < line.size() ? line.substr(at + 1) : "";
      if (!f->interactable || !o.active_in_hierarchy())
        err_ << "type " << w[1] << ": the field is inactive; nothing happens\n";
      else
        f->set_text(text);
    } else if (cmd == "move") {
      need(5, "move PATH X Y Z");
      find(w[1]).set_position({static_cast<float>(number(w[2], "X")),
                               static_cast<float>(number(w[3], "Y")),
                               static_cast<float>(number(w[4], "Z"))});
    } else if (cmd == "activate") {
      need(3, "activate PATH 0|1");
      if (w[2] != "0" && w[2] != "1")
        throw script_error("activate takes 0 or 1, not '" + w[2] + "'");
      find(w[1]).set_active(w[2] == "1");
    } else if (cmd == "clock") {
      need(2, "clock +SECONDS");
      // The sign is required: "clock 5" reads like setting the clock to 5, which it is not.
      if (w[1].size() < 2 || (w[1][0] != '+' && w[1][0] != '-'))
        throw script_error("clock takes a change such as +60 or -60 (seconds), not '" + w[1] + "'");
      // from_chars takes a leading minus but no plus, so only the plus is cut: `+60` is read as
      // `60`, while `-60` is read whole.
      rt_.clock().jump(number(w[1].substr(w[1][0] == '+' ? 1 : 0), "clock change"));
    } else if (cmd == "ads") {
      // This counts words only. Three words that match no branch below, such as `ads banner off`,
      // reach the usage error at the end.
      need(3,
           "ads interstitial on|off | ads rewarded complete|skip|none | ads cap SECONDS | ads "
           "banner on|press");
      if (w[1] == "banner" && w[2] == "on") {
        rt_.ads().show_banner_top();
      } else if (w[1] == "banner" && w[2] == "press") {
        // As a finger on the banner: it opens what it advertises, or says nothing could be.
        if (!rt_.ads().banner_showing())
          err_ << "ads banner press: no banner shows; nothing happens\n";
        else if (!open_banner_ad(rt_.eng()))
          err_ << "ads banner press: " << banner_no_browser << "\n";
      } else if (w[1] == "interstitial" && (w[2] == "on" || w[2] == "off")) {
        rt_.ads().interstitials = w[2] == "on";
      } else if (w[1] == "rewarded" && (w[2] == "complete" || w[2] == "skip" || w[2] == "none")) {
        rt_.ads().rewarded = w[2] == "complete" ? house_ads::rewarded_outcome::complete
                             : w[2] == "skip"   ? house_ads::rewarded_outcome::skip
                                                : house_ads::rewarded_outcome::none;
      } else if (w[1] == "cap") {
        double gap = number(w[2], "ads cap");
        if (gap < 0) throw script_error("ads cap '" + w[2] + "' is below 0");
        rt_.ads().cap.min_gap_seconds = gap;
      } else {
        throw script_error(
            "usage: ads interstitial on|off | ads rewarded complete|skip|none | ads cap SECONDS | "
            "ads banner on|press");
      }
    } else if (cmd == "screenshot") {
      if (w.size() != 2 && w.size() != 4) throw script_error("usage: screenshot FILE.png [W H]");
      int sw = 1280, sh = 720;
      if (w.size() == 4) {
        double a = number(w[2], "width"), b = number(w[3], "height");
        // Checked as doubles before the casts, so 640.5 is refused rather than cut to 640, and a
        // huge value never reaches the conversion.
        if (a < 16 || b < 16 || a > 4096 || b > 4096 || a != std::floor(a) || b != std::floor(b))
          throw script_error("screenshot: width and height are whole numbers from 16 to 4096");
        sw = static_cast<int>(a);
        sh = static_cast<int>(b);
      }
      std::string why;
      const window_entry* win = window_library(why);
      // The screens are laid out for the picture's shape, as a window of that size would.
      const canvas_frame before = rt_.eng().canvas();
      rt_.eng().set_canvas(canvas_frame::for_screen(sw, sh));
      const bool written = win && win->write_screenshot(rt_.eng(), w[1], why, sw, sh);
      // Put back before the result is tested, so a written and a failed picture both leave the
      // engine with the canvas it had.
      rt_.eng().set_canvas(before);
      if (!written) throw script_error("screenshot: " + why);
    } else if (cmd == "dump") {
      need(1, "dump");
      dump();
    } else {
      throw script_error("unknown command '" + cmd + "'");
    }
  }

  // Writes the state as text to the output stream or the dump file. Each failure throws, so a dump
  // that cannot be written ends the script.
  void dump() {
    std::string text = dump_text(rt_);
    if (opt_.dump_file.empty()) {
      out_ << text;
      return;
    }
    // The first dump replaces what an earlier run left in the file; later ones in this run are
    // added after it.
    std::ofstream f(opt_.dump_file, dumped_ ? std::ios::app : std::ios::trunc);
    if (!f) throw script_error("cannot write the dump to " + opt_.dump_file);
    f << text;
    // A full device takes the open and fails the write.
    f.close();
    if (!f) throw script_error("could not write the dump to " + opt_.dump_file);
    dumped_ = true;
  }

 private:
  // Looks for a failed scene load after each frame, so a long `frames` or `wait` stops at the
  // frame where it shows and the error names that script line.
  void step() {
    rt_.step(opt_.frame_time);
    if (!rt_.eng().load_failure().empty())
      throw script_error("scene load failed: " + rt_.eng().load_failure());
  }

  // A missing object throws instead of giving null, so callers use the reference without a check.
  scene_object& find(const std::string& path) {
    scene_object* o = rt_.eng().active_scene().find(path);
    if (!o) throw script_error("no object at '" + path + "'");
    return *o;
  }

  // The operation's declared kind decides how the word is read, not its look: `1` can become an
  // int, a float, true or the text "1".
  static op_arg parse_arg(const std::string& w, arg_kind kind) {
    switch (kind) {
      case arg_kind::none:
        throw script_error("the operation takes no argument");
      case arg_kind::int_: {
        int v = 0;
        auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        // `3.5` fails because parsing stops at the dot, and a value outside int's range sets ec.
        if (ec != std::errc() || p != w.data() + w.size())
          throw script_error("'" + w + "' is not an int");
        return v;
      }
      case arg_kind::float_:
        return static_cast<float>(number(w, "argument"));
      case arg_kind::bool_:
        if (w == "true" || w == "1") return true;
        if (w == "false" || w == "0") return false;
        throw script_error("'" + w + "' is not a bool");
      case arg_kind::string_:
        return w;
    }
    return {};
  }

  runtime& rt_;
  const headless_options& opt_;
  std::ostream& out_;
  std::ostream& err_;
  bool dumped_ = false;
};

}  // namespace

// The profile path and frame time are checked before the runtime is built, so a refusal there
// opens neither a profile nor a scene.
int run_headless(const headless_options& opt, std::istream& script, std::ostream& out,
                 std::ostream& err) {
  if (std::string problem = profile_path_problem(opt.run.profile); !problem.empty()) {
    err << "prowl: " << problem << "; nothing was changed\n";
    return 2;
  }
  // Written as a negated range so that NaN is refused too: every ordered comparison with NaN is
  // false, while testing for below or above would let it pass.
  if (!(opt.frame_time >= min_frame_time && opt.frame_time <= max_frame_time)) {
    err << "prowl: --frame-time " << format_seconds(opt.frame_time) << " is outside "
        << format_seconds(min_frame_time) << " to " << format_seconds(max_frame_time) << " s\n";
    return 2;
  }
  std::unique_ptr<runtime> rt;
  try {
    rt = std::make_unique<runtime>(opt.run);
    // Drawn at the player's settings, as the window and the page draw it.
    rt->read_settings();
    // A scene that reads wholly as an int is a build index. Other text, such as `3b` or digits too
    // large for an int, is looked up as a name. `-1` does parse, and the range check below refuses
    // it.
    int index = -1;
    int parsed = 0;
    auto [p, ec] = std::from_chars(opt.scene.data(), opt.scene.data() + opt.scene.size(), parsed);
    if (ec == std::errc() && p == opt.scene.data() + opt.scene.size())
      index = parsed;
    else
      index = rt->eng().scene_index(opt.scene);
    if (index < 0 || index >= rt->eng().scene_count()) {
      err << "prowl: no scene '" << error_line(opt.scene) << "' in the build list\n";
      return 1;
    }
    rt->eng().open_scene(index);
  } catch (const load_error& e) {
    err << "prowl: " << e.what() << "\n";
    return 1;
  } catch (const profile_in_use& e) {
    err << "prowl: " << e.what() << "\n";
    return 1;
  }
  script_runner runner(*rt, opt, out, err);
  std::string line;
  int number_of_line = 0;
  while (std::getline(script, line)) {
    // Counted before the line is run, blank and comment lines included, so the number matches what
    // an editor shows.
    ++number_of_line;
    // getline leaves the carriage return of a CRLF file in place; without this, `dump` would
    // arrive with it attached and be an unknown command.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    try {
      runner.run_line(line);
    } catch (const script_error& e) {
      err << error_line(opt.script_name) << ':' << number_of_line << ": " << error_line(e.what())
          << "\n";
      // The first bad line ends the run; the lines after it are not read.
      return 3;
    }
  }
  // Output is buffered, so a full disk or a closed pipe may show only once it is pushed out.
  if (!out.flush()) {
    err << "prowl: could not write to standard output\n";
    return 1;
  }
  // A run whose progress did not reach the profile is no success; the store said why.
  if (!rt->close()) {
    err << "prowl: this run's progress could not be saved to " << rt->store().path().string()
        << "\n";
    return 1;
  }
  return 0;
}

}  // namespace prowl
