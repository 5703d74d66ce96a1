/*
 * Writes a play session as lines of text and plays such a file back through the engine. The
 * recorder gathers lines in a buffer: start() puts down the version, seed, clock and profile, the
 * input calls add theirs as they come, and frame() ends a step and pushes the buffer to disk.
 * Replay parses the whole file into a recording, builds a runtime from its header, then feeds the
 * inputs to a front_end and steps the engine at each frame record. Writer and parser share the
 * name tables and the quoting, so a change there must suit both.
 */
#include "frontend/session_record.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <variant>

#include "engine/engine.h"
#include "engine/text_escape.h"
#include "frontend/frame.h"
#include "frontend/window_ads.h"
#include "host/runtime.h"
#include "host/state_dump.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace prowl {

// These words are the file format: renaming one makes recordings that hold the old word
// unreadable. A key added to the enum needs a case here, or it is recorded without a name and the
// parser refuses the line.
std::string_view key_name(key k) {
  switch (k) {
    case key::other:
      return "other";
    case key::left:
      return "left";
    case key::right:
      return "right";
    case key::up:
      return "up";
    case key::down:
      return "down";
    case key::a:
      return "a";
    case key::d:
      return "d";
    case key::s:
      return "s";
    case key::w:
      return "w";
    case key::e:
      return "e";
    case key::space:
      return "space";
    case key::escape:
      return "escape";
    case key::enter:
      return "enter";
    case key::backspace:
      return "backspace";
    case key::f1:
      return "f1";
    case key::question:
      return "question";
    case key::fullscreen:
      return "fullscreen";
    case key::digit1:
      return "1";
    case key::digit2:
      return "2";
    case key::digit3:
      return "3";
    case key::digit4:
      return "4";
    case key::digit5:
      return "5";
  }
  // Reached for a number that is no named key. key_field counts on the empty result, because a
  // field cut from a line is never empty and so cannot match it.
  return {};
}

// Some words, such as "a", also name a key. That does not clash, because the record's first word
// decides which table is searched.
std::string_view pad_button_name(pad_button b) {
  switch (b) {
    case pad_button::a:
      return "a";
    case pad_button::b:
      return "b";
    case pad_button::x:
      return "x";
    case pad_button::y:
      return "y";
    case pad_button::back:
      return "back";
    case pad_button::start:
      return "start";
    case pad_button::left_shoulder:
      return "left-shoulder";
    case pad_button::right_shoulder:
      return "right-shoulder";
    case pad_button::dpad_up:
      return "dpad-up";
    case pad_button::dpad_down:
      return "dpad-down";
    case pad_button::dpad_left:
      return "dpad-left";
    case pad_button::dpad_right:
      return "dpad-right";
  }
  return {};
}

namespace {

// Numbers as the shortest text that reads back to the same bits.
template <class T>
std::string num(T v) {
  // Room to spare: the shortest form of a double needs at most 24 characters, so the "0" below is
  // not met for the float and double values passed here.
  char b[40];
  auto [p, ec] = std::to_chars(b, b + sizeof b, v);
  return ec == std::errc() ? std::string(b, p) : std::string("0");
}

}  // namespace

// The result holds no space, line break or inner quote, so it stays one field on one line. For
// example, the text a b becomes "a%20b" with its quotes, and an empty text becomes a bare pair of
// quotes.
std::string quote_text(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string o = "\"";
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    // The percent sign must be escaped too, or a text that holds %20 would come back as a space.
    // Bytes from 0x7F up go the same way, so UTF-8 is stored byte by byte in plain ASCII.
    if (c <= 0x20 || c >= 0x7F || c == '%' || c == '"') {
      o += '%';
      o += hex[c >> 4];
      o += hex[c & 15];
    } else {
      o += ch;
    }
  }
  return o + "\"";
}

// Undoes quote_text. On a false return, out may already hold the part decoded before the fault, so
// use it only after true.
bool unquote_text(std::string_view s, std::string& out) {
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  s = s.substr(1, s.size() - 2);
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"') return false;
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both digits must lie inside the quotes: with "%2", i is 0 and the size 2, so it is refused;
    // "%20" has size 3 and passes.
    if (i + 2 >= s.size()) return false;
    unsigned v = 0;
    auto [p, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
    // from_chars stops at the first character that is no hex digit and still reports success:
    // "%4G" gives 4 with p one short of the end, so the position has to be checked as well.
    if (ec != std::errc() || p != s.data() + i + 3) return false;
    out += static_cast<char>(v);
    i += 2;
  }
  return true;
}

// ---- recording

std::unique_ptr<session_recorder> session_recorder::to_file(const std::filesystem::path& file,
                                                            std::string& why) {
  std::unique_ptr<session_recorder> r(new session_recorder);
  // An existing file of that name is emptied. Binary mode keeps each line end a single byte on
  // every platform.
  r->file_ = std::fopen(file.c_str(), "wb");
  if (!r->file_) {
    why = "cannot write the recording " + file.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  r->path_ = file;
  return r;
}

// Saves the inputs that came after the last frame. It adds no "end", so unless finish() ran, a
// replay reports the session as cut off.
session_recorder::~session_recorder() {
  flush();
  if (file_) std::fclose(file_);
}

// Only fills the buffer; flush() does the writing. Lines after finish() are dropped because the
// parser refuses a record after "end".
void session_recorder::line(const std::string& l) {
  if (finished_) return;
  buf_ += l;
  buf_ += '\n';
}

void session_recorder::flush() {
  if (!file_ || buf_.empty()) return;
  // fwrite may do no more than fill the stdio buffer, so a full disk can show up only in fflush;
  // both are checked. A failure closes the file, keeps the message in problem_ and lets the game
  // play on without a recording.
  if (std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size() || std::fflush(file_) != 0) {
    problem_ = "the recording " + path_.string() + " could not be written (" +
               std::strerror(errno) + "); it stops here";
    std::fclose(file_);
    file_ = nullptr;
  }
  buf_.clear();
}

void session_recorder::start(runtime& rt) {
  line("prowl-recording " + std::to_string(recording_version));
  line(std::string("game ") + PROWL_VERSION);
  line("seed " + std::to_string(rt.seed()));
  line("clock " + std::to_string(rt.clock().start_ticks()));
  for (const auto& [k, v] : rt.store().entries()) {
    // The type word is written with the value, so that a replay stores an int as an int and a
    // float as a float even when both would print as 1. What is neither must be a string, or
    // std::get throws.
    if (const auto* i = std::get_if<int32_t>(&v))
      line("profile int " + quote_text(k) + " " + std::to_string(*i));
    else if (const auto* f = std::get_if<float>(&v))
      line("profile float " + quote_text(k) + " " + num(*f));
    else
      line("profile text " + quote_text(k) + " " + quote_text(std::get<std::string>(v)));
  }
  // Puts the header on disk at once, so that a crash before the first frame still leaves a file
  // that parses.
  flush();
}

void session_recorder::resize(int width, int height, float pixels_per_point,
                              const safe_insets& device) {
  std::string l =
      "size " + std::to_string(width) + " " + std::to_string(height) + " " + num(pixels_per_point);
  // The four insets are left out when all are zero, so a size record has 4 or 8 fields counting
  // its first word; the parser accepts just these two lengths.
  if (device.left != 0 || device.top != 0 || device.right != 0 || device.bottom != 0)
    l += " " + num(device.left) + " " + num(device.top) + " " + num(device.right) + " " +
         num(device.bottom);
  line(l);
}

void session_recorder::pointer(char what, int64_t id, float x, float y) {
  // The names carry their own trailing space. Any letter other than 'd' and 'm' is recorded as an
  // up.
  const char* name = what == 'd' ? "down " : what == 'm' ? "move " : "up ";
  line(name + std::to_string(id) + " " + num(x) + " " + num(y));
}

void session_recorder::key_down(key k, bool repeat) {
  line("key-down " + std::string(key_name(k)) + (repeat ? " 1" : " 0"));
}

void session_recorder::key_up(key k) { line("key-up " + std::string(key_name(k))); }

void session_recorder::text(std::string_view utf8) { line("text " + quote_text(utf8)); }

void session_recorder::pad_down(pad_button b) {
  line("pad-down " + std::string(pad_button_name(b)));
}

void session_recorder::pad_up(pad_button b) { line("pad-up " + std::string(pad_button_name(b))); }

void session_recorder::pad_stick(float x, float y) { line("stick " + num(x) + " " + num(y)); }

void session_recorder::fullscreen(bool on) { line(on ? "fullscreen 1" : "fullscreen 0"); }

void session_recorder::quit() { line("quit"); }

// Stands after the inputs that came before this step, which gives the replay its order: inputs
// first, then the step. The time is written so that it reads back to the same bits, as a rounded
// step could lead the game elsewhere.
void session_recorder::frame(double seconds) {
  if (finished_) return;
  line("frame " + num(seconds));
  ++frames_;
  // One write per frame bounds the loss: if the game crashes, only the inputs since the last frame
  // are missing.
  flush();
}

void session_recorder::finish() {
  // Has to be added before finished_ is set, since line() ignores everything afterwards. A second
  // call therefore writes nothing.
  line("end");
  finished_ = true;
  flush();
}

// ---- replay

namespace {

// Thrown by the field helpers, which do not know where they are in the file; parse() catches it
// and puts the file name and line number in front.
struct bad_record : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Splits at runs of spaces. The fields are views into the caller's text and must not outlive it.
// Quoted texts need no special care, since quote_text leaves no space in them.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ') ++j;
    // Spaces at the end of the line leave j equal to i, and no empty field is added for them.
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The whole word must be the number: "12x" is refused although from_chars reads 12 from it, and so
// is a value too large for T.
template <class T>
T number_field(std::string_view w, const char* what) {
  T v{};
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  if (ec != std::errc() || p != w.data() + w.size())
    throw bad_record(std::string(what) + " '" + error_line(w) + "' is not a number");
  // from_chars accepts "inf" and "nan" for floating-point types, so these need a test of their
  // own.
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(v))
      throw bad_record(std::string(what) + " '" + error_line(w) + "' is not a finite number");
  return v;
}

// Searches key_name backwards by trying the numbers 0 to 255, which saves a second table to keep
// in step. An enumerator with a value outside that range would be written but not found.
key key_field(std::string_view w) {
  for (int i = 0; i < 256; ++i)
    if (key_name(static_cast<key>(i)) == w) return static_cast<key>(i);
  throw bad_record("no key is named '" + error_line(w) + "'");
}

// Works as key_field does, over the numbers 0 to 63.
pad_button pad_field(std::string_view w) {
  for (int i = 0; i < 64; ++i)
    if (pad_button_name(static_cast<pad_button>(i)) == w) return static_cast<pad_button>(i);
  throw bad_record("no controller button is named '" + error_line(w) + "'");
}

std::string text_field(std::string_view w) {
  std::string out;
  if (!unquote_text(w, out))
    throw bad_record("'" + error_line(w) + "' is not a quoted text (\"...\" with %XX escapes)");
  return out;
}

// One input record, applied to the input rules between frames.
struct input_record {
  enum class kind {
    size,
    down,
    move,
    up,
    key_down,
    key_up,
    text,
    pad_down,
    pad_up,
    stick,
    full,
    quit,
    frame
  };
  // Decides which of the fields below count; the others keep their defaults. Some are shared: x is
  // the pixels per point in a size record, and flag is a key's repeat or the fullscreen state.
  kind what;
  int64_t id = 0;
  int w = 0, h = 0;
  float x = 0, y = 0;
  double seconds = 0;
  key k = key::other;
  pad_button b = pad_button::a;
  safe_insets insets;
  bool flag = false;
  std::string text;
  // Where the record stood in the file, so that a scene that fails to load in a replay can be
  // reported at its frame's line.
  int line = 0;
};

// The has_ flags are needed because 0 is a valid seed and a valid clock. The profile keeps the
// file's order, which matters when it is compared with a store's entries.
struct recording {
  uint64_t seed = 0, clock = 0;
  bool has_seed = false, has_clock = false;
  std::string game;
  std::vector<std::pair<std::string, store_value>> profile;
  std::vector<input_record> inputs;
  bool ended = false;
  int cut_line = 0;  // the line left unfinished at the file's end (0: none)
  int lines = 0;
};

// The count includes the record's own word, so "seed N" needs 2.
void need(const std::vector<std::string_view>& f, std::size_t n, const char* usage) {
  if (f.size() != n) throw bad_record(std::string("usage: ") + usage);
}

// Reads the whole file: a bad record stops the replay before it starts.
recording parse(const std::string& data, const std::string& name, std::ostream& err, bool& ok) {
  recording r;
  // Turned true only at the very end, so a record refused half-way leaves it false, whatever r
  // holds by then.
  ok = false;
  std::size_t at = 0;
  int n = 0;
  bool in_events = false;
  try {
    while (at < data.size()) {
      std::size_t nl = data.find('\n', at);
      ++n;
      // A record counts only with its newline: "frame 0.01" may be the first part of "frame
      // 0.016", and would parse without complaint.
      if (nl == std::string::npos) {
        // No newline at the end: the writer was cut off inside this record.
        r.cut_line = n;
        break;
      }
      std::string_view line(data.data() + at, nl - at);
      at = nl + 1;
      // Lets a file saved with CRLF line ends be read; otherwise the '\r' would stick to the last
      // field and spoil its number or name.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      r.lines = n;
      auto f = fields_of(line);
      if (n == 1) {
        if (f.size() != 2 || f[0] != "prowl-recording")
          throw bad_record("not a recording (its first line is not 'prowl-recording " +
                           std::to_string(recording_version) + "')");
        int v = number_field<int>(f[1], "version");
        if (v != recording_version)
          throw bad_record("recording version " + std::to_string(v) + "; this game reads " +
                           std::to_string(recording_version));
        continue;
      }
      // Tested before the check for "end", so blank lines may follow the end while records may
      // not.
      if (f.empty()) continue;
      if (r.ended) throw bad_record("a record after the end");
      const std::string_view cmd = f[0];
      if (cmd == "game") {
        r.game = f.size() > 1 ? std::string(f[1]) : "";
      } else if (cmd == "seed" || cmd == "clock" || cmd == "profile") {
        // The runtime is built from these values before the first input is applied, so one that
        // came later could not take effect in its place.
        if (in_events)
          throw bad_record("'" + std::string(cmd) + "' belongs before the first input or frame");
        if (cmd == "seed") {
          need(f, 2, "seed N");
          r.seed = number_field<uint64_t>(f[1], "seed");
          r.has_seed = true;
        } else if (cmd == "clock") {
          need(f, 2, "clock TICKS");
          r.clock = number_field<uint64_t>(f[1], "clock");
          r.has_clock = true;
        } else {
          need(f, 4, "profile int|float|text KEY VALUE");
          std::string k = text_field(f[2]);
          if (f[1] == "int")
            r.profile.emplace_back(k, number_field<int32_t>(f[3], "value"));
          else if (f[1] == "float")
            r.profile.emplace_back(k, number_field<float>(f[3], "value"));
          else if (f[1] == "text")
            r.profile.emplace_back(k, text_field(f[3]));
          else
            throw bad_record("a profile value is int, float or text, not '" + error_line(f[1]) +
                             "'");
        }
      } else if (cmd == "end") {
        need(f, 1, "end");
        r.ended = true;
      } else {
        if (!r.has_seed || !r.has_clock)
          throw bad_record("an input before the header's seed and clock");
        in_events = true;
        input_record e{};
        e.line = n;
        using k = input_record::kind;
        if (cmd == "size") {
          if (f.size() != 4 && f.size() != 8)
            throw bad_record("usage: size W H PIXELS-PER-POINT [LEFT TOP RIGHT BOTTOM]");
          if (f.size() == 8)
            e.insets = {number_field<float>(f[4], "left inset"),
                        number_field<float>(f[5], "top inset"),
                        number_field<float>(f[6], "right inset"),
                        number_field<float>(f[7], "bottom inset")};
          e.what = k::size;
          e.w = number_field<int>(f[1], "width");
          e.h = number_field<int>(f[2], "height");
          e.x = number_field<float>(f[3], "pixels per point");
          // The values are known to be finite here; a NaN would have slipped through the test for
          // x <= 0.
          if (e.w < 1 || e.h < 1 || e.w > 16384 || e.h > 16384 || e.x <= 0)
            throw bad_record("a size of " + std::to_string(e.w) + "x" + std::to_string(e.h) +
                             " is not a screen's");
        } else if (cmd == "down" || cmd == "move" || cmd == "up") {
          need(f, 4, "down|move|up ID X Y");
          e.what = cmd == "down" ? k::down : cmd == "move" ? k::move : k::up;
          e.id = number_field<int64_t>(f[1], "pointer");
          e.x = number_field<float>(f[2], "x");
          e.y = number_field<float>(f[3], "y");
        } else if (cmd == "key-down") {
          need(f, 3, "key-down KEY 0|1");
          e.what = k::key_down;
          e.k = key_field(f[1]);
          if (f[2] != "0" && f[2] != "1") throw bad_record("a key's repeat is 0 or 1");
          e.flag = f[2] == "1";
        } else if (cmd == "key-up") {
          need(f, 2, "key-up KEY");
          e.what = k::key_up;
          e.k = key_field(f[1]);
        } else if (cmd == "text") {
          need(f, 2, "text \"TEXT\"");
          e.what = k::text;
          e.text = text_field(f[1]);
        } else if (cmd == "pad-down" || cmd == "pad-up") {
          need(f, 2, "pad-down|pad-up BUTTON");
          e.what = cmd == "pad-down" ? k::pad_down : k::pad_up;
          e.b = pad_field(f[1]);
        } else if (cmd == "stick") {
          need(f, 3, "stick X Y");
          e.what = k::stick;
          e.x = number_field<float>(f[1], "x");
          e.y = number_field<float>(f[2], "y");
        } else if (cmd == "fullscreen") {
          need(f, 2, "fullscreen 0|1");
          if (f[1] != "0" && f[1] != "1") throw bad_record("fullscreen is 0 or 1");
          e.what = k::full;
          e.flag = f[1] == "1";
        } else if (cmd == "quit") {
          need(f, 1, "quit");
          e.what = k::quit;
        } else if (cmd == "frame") {
          need(f, 2, "frame SECONDS");
          e.what = k::frame;
          e.seconds = number_field<double>(f[1], "frame time");
          // Zero is allowed: a step may take no time, but not run backwards.
          if (e.seconds < 0) throw bad_record("a frame time below 0");
        } else {
          throw bad_record("unknown record '" + error_line(cmd) + "'");
        }
        r.inputs.push_back(std::move(e));
      }
    }
    if (n == 0 || (n == 1 && r.cut_line == 1)) {
      n = 1;
      throw bad_record("the file is empty or holds no whole line");
    }
    if (!r.has_seed || !r.has_clock) {
      if (r.cut_line) {
        err << name << ": cut off inside its header at line " << r.cut_line << "\n";
        return r;  // nothing to replay, and that is not the file's fault
      }
      throw bad_record("the header has no seed or no clock");
    }
  } catch (const bad_record& e) {
    err << name << ':' << n << ": " << e.what() << "\n";
    return r;
  }
  ok = true;
  return r;
}

}  // namespace

// Returns 0 when the replay ran, 1 when a file, the runtime or the saving failed, 2 for a folder
// and 3 when parsing did not succeed. Warnings about another version or profile do not change the
// result.
int run_replay(const replay_options& opt, std::ostream& out, std::ostream& err) {
  const std::string name = error_line(opt.file.string());
  std::error_code ec;
  // Opening a folder as a stream can succeed on some systems and fail only on reading, so it is
  // asked for first. A missing file passes this test and is caught by the open below.
  if (std::filesystem::is_directory(opt.file, ec)) {
    err << "prowl: the recording " << name << " is a folder, not a file\n";
    return 2;
  }
  std::ifstream in(opt.file, std::ios::binary);
  if (!in) {
    err << "prowl: cannot read the recording " << name << "\n";
    return 1;
  }
  std::stringstream whole;
  whole << in.rdbuf();
  bool ok = false;
  recording rec = parse(whole.str(), name, err, ok);
  if (!ok) return 3;
  if (!rec.has_seed) return 0;  // cut off before anything was played
  if (!rec.game.empty() && rec.game != PROWL_VERSION)
    err << name << ": recorded by prowl " << error_line(rec.game) << ", replayed by "
        << PROWL_VERSION << "; it may go elsewhere\n";

  // Declared before the runtime and the front end, which are both given its address, so it is
  // destroyed after them.
  window_ads ads;
  runtime_options ro;
  ro.profile = opt.profile.empty() ? std::filesystem::path(":memory:") : opt.profile;
  ro.content = opt.content;
  ro.seed = rec.seed;
  ro.clock_ticks = rec.clock;
  ro.ads = &ads;
  std::unique_ptr<runtime> rt;
  try {
    rt = std::make_unique<runtime>(ro);
    key_value_store& store = rt->store();
    // Without a profile of its own, the replay starts from the recorded values. A profile named in
    // the options is used as it is and only compared, so the recorded values are not written over
    // it.
    if (opt.profile.empty()) {
      for (const auto& [k, v] : rec.profile) {
        if (const auto* i = std::get_if<int32_t>(&v))
          store.set_int(k, *i);
        else if (const auto* f = std::get_if<float>(&v))
          store.set_float(k, *f);
        else
          store.set_string(k, std::get<std::string>(v));
      }
    } else if (rt->store().entries() != rec.profile) {
      err << name << ": " << error_line(opt.profile.string())
          << " is not the profile the session started from; the replay may go elsewhere\n";
    }
    // The runtime was made before the recorded values went into the store, so the settings are
    // read and the first scene is opened only after that loop.
    rt->read_settings();
    rt->eng().open_scene(0);
  } catch (const std::exception& e) {
    err << "prowl: " << e.what() << "\n";
    return 1;
  }

  front_end fe(rt->eng(), &ads);
  // The last load failure printed. A failure that stays set over many frames is thus printed once,
  // and a different one is printed again.
  std::string reported;
  long frames = 0;
  using k = input_record::kind;
  // Inputs reach the front end in file order, and only a frame record steps the engine, so each
  // input falls between the same two steps as when it was recorded.
  for (const input_record& e : rec.inputs) {
    switch (e.what) {
      case k::size:
        fe.resize(e.w, e.h, e.x, e.insets);
        break;
      case k::down:
        fe.pointer_down(e.id, e.x, e.y);
        break;
      case k::move:
        fe.pointer_move(e.id, e.x, e.y);
        break;
      case k::up:
        fe.pointer_up(e.id, e.x, e.y);
        break;
      case k::key_down:
        fe.key_down(e.k, e.flag);
        break;
      case k::key_up:
        fe.key_up(e.k);
        break;
      case k::text:
        fe.text(e.text);
        break;
      case k::pad_down:
        fe.pad_down(e.b);
        break;
      case k::pad_up:
        fe.pad_up(e.b);
        break;
      case k::stick:
        fe.pad_stick(e.x, e.y);
        break;
      case k::full:
        // The window's own setting: no input rule sees it, the profile does.
        fe.take_fullscreen_toggle();
        // The recorded state is stored, not the opposite of the present one, so the profile ends
        // up right whatever it held before.
        profile(rt->store()).set(keys::Fullscreen, e.flag ? 1 : 0);
        break;
      case k::quit:
        // Does not leave the loop: records that follow a quit are still applied.
        fe.request_quit();
        break;
      case k::frame:
        // Steps by the recorded time and not by a clock, so the replay's own speed has no effect
        // on the game.
        step_frame(*rt, fe, e.seconds);
        ++frames;
        if (const std::string& f = rt->eng().load_failure(); !f.empty() && f != reported) {
          err << name << ':' << e.line << ": " << f << "\n";
          reported = f;
        }
        break;
    }
  }
  // Both cases are notes and leave the result alone. With 120 whole lines and a torn one after
  // them, cut_line is 121 and lines is 120.
  if (rec.cut_line)
    err << name << ": line " << rec.cut_line
        << " is unfinished (the recording was cut off); replayed to line " << rec.lines << "\n";
  else if (!rec.ended)
    err << name << ": the recording stops without its end (the session was cut off); replayed "
        << "to line " << rec.lines << "\n";

  if (!opt.dump_file.empty()) {
    std::ofstream f(opt.dump_file, std::ios::trunc);
    f << dump_text(*rt);
    // Closed before the test because buffered bytes may fail only when they are written out here.
    // A file that could not be opened is caught by the same test.
    f.close();
    if (!f) {
      err << "prowl: could not write the dump to " << error_line(opt.dump_file) << "\n";
      return 1;
    }
  } else {
    const engine& eng = rt->eng();
    out << "replayed " << frames << " frames (" << eng.unscaled_time() << " s) of " << name
        << "; the session ends in "
        << (eng.has_scene() ? eng.active_scene().name() : std::string("no scene")) << "\n";
  }
  // Comes last, as the dump and the summary still read from the running game.
  if (!rt->close()) {
    err << "prowl: the replay's progress could not be saved to " << rt->store().path().string()
        << "\n";
    return 1;
  }
  return 0;
}

}  // namespace prowl
