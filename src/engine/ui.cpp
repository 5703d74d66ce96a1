/*
 * Places user-interface rectangles on the canvas, fills the components from content data and
 * carries out button clicks. Placement comes down to one function, rect_in: screen_rect climbs the
 * parents to find the rectangle to hand it, and world_position and set_world_position build on
 * that result. Each reflect function binds JSON fields to members, and the values that need a
 * limit, a lookup or a clamp go through small readers that throw load_error or correct the value.
 * Button bindings are resolved to pointers and converted arguments at load, so invoke_click has
 * only to call them.
 */
#include "engine/ui.h"

#include <algorithm>

#include "engine/engine.h"

namespace prowl {

// Recursive: the nearest ancestor with a rect_transform works out its own rectangle the same way,
// up to the canvas. Ancestors without one are passed over, and with none at all the canvas itself
// is the parent.
ui_rect rect_transform::screen_rect() const {
  ui_rect parent_rect = eng().canvas().rect();
  for (scene_object* p = object().parent(); p; p = p->parent())
    if (auto* pr = p->get_component<rect_transform>()) {
      parent_rect = pr->screen_rect();
      // The nearest one has already folded in everything above it; climbing on would replace it
      // with a farther ancestor's rectangle.
      break;
    }
  return rect_in(parent_rect);
}

ui_rect rect_transform::rect_in(const ui_rect& parent_rect) const {
  return rect_in(parent_rect, eng().canvas());
}

// With a parent of 1000 x 600 at the origin, anchor and pivot 0.5 and size 100 x 100, the spans
// are 0, the pivot lands at (500, 300) and the result is {450, 250, 100, 100}. Stretched from
// anchor (0, 0) to (1, 1) with size (-20, -20), the spans are 1000 and 600 and the result is {10,
// 10, 980, 580}: a margin of 10 on each side.
ui_rect rect_transform::rect_in(const ui_rect& parent_rect, const canvas_frame& canvas) const {
  const ui_rect p = safe_area ? intersect(parent_rect, canvas.safe_rect()) : parent_rect;
  // Without anchor_max both anchors coincide, so the spans are 0 and size alone gives width and
  // height.
  const vec2 hi = anchor_max.value_or(anchor);
  const float x0 = p.x + p.w * anchor.x, y0 = p.y + p.h * anchor.y;
  const float span_x = p.w * (hi.x - anchor.x), span_y = p.h * (hi.y - anchor.y);
  const float w = span_x + size.x, h = span_y + size.y;
  // The pivot is taken as a share of the span, not of the final size, so size grows or shrinks the
  // rectangle around the pivot.
  const float px = x0 + span_x * pivot.x + anchored_position.x;
  const float py = y0 + span_y * pivot.y + anchored_position.y;
  return {px - w * pivot.x, py - h * pivot.y, w, h};
}

vec2 rect_transform::world_position() const {
  ui_rect r = screen_rect();
  return {r.x + r.w * pivot.x, r.y + r.h * pivot.y};
}

// The pivot point moves one for one with anchored_position, whatever the parent or the stretch, so
// adding the missing distance lands on p. From (500, 300) to (520, 300) the offset grows by (20,
// 0).
void rect_transform::set_world_position(vec2 p) {
  anchored_position = anchored_position + (p - world_position());
}

void rect_transform::reflect(type_builder<rect_transform>& b) {
  b.field("anchor", &rect_transform::anchor)
      .custom_field("anchor_max",
                    [](rect_transform& rt, const nlohmann::json& j, load_context& ctx) {
                      // Decoded into a plain vec2 first because the member is optional; giving it
                      // a value is what makes rect_in stretch.
                      vec2 v;
                      field_codec<vec2>::decode(v, j, ctx);
                      rt.anchor_max = v;
                    })
      .field("safe_area", &rect_transform::safe_area)
      .field("pivot", &rect_transform::pivot)
      .field("anchored_position", &rect_transform::anchored_position)
      .field("size", &rect_transform::size);
}

namespace {
// A label's text from data: a few lines at most, far short of what setting it could not bear.
void read_label_text(std::string& to, const nlohmann::json& j, load_context& ctx) {
  field_codec<std::string>::decode(to, j, ctx);
  // The limit counts bytes, not letters: 4096 bytes pass, 4097 are refused, and accented letters
  // use it up faster.
  if (to.size() > max_label_text_bytes)
    throw load_error("is " + std::to_string(to.size()) + " bytes long, at most " +
                     std::to_string(max_label_text_bytes) + " are shown");
}
// An icon's name: one the content's atlas has, or empty for none.
void read_icon(std::string& to, const nlohmann::json& j, load_context& ctx) {
  field_codec<std::string>::decode(to, j, ctx);
  ctx.check_icon(to);
}
}  // namespace

void text_label::reflect(type_builder<text_label>& b) {
  b.custom_field("text", [](text_label& t, const nlohmann::json& j,
                            load_context& ctx) { read_label_text(t.text, j, ctx); })
      .field("color", &text_label::color)
      .field("font_size", &text_label::font_size, {1, 1000})  // pixels
      .custom_field("icon", [](text_label& t, const nlohmann::json& j,
                               load_context& ctx) { read_icon(t.icon, j, ctx); })
      .custom_field("caption", [](text_label& t, const nlohmann::json& j,
                                  load_context& ctx) { read_label_text(t.caption, j, ctx); })
      .custom_field("pop_icon", [](text_label& t, const nlohmann::json& j,
                                   load_context& ctx) { read_icon(t.pop_icon, j, ctx); })
      .field("count_order", &text_label::count_order, {0, 100})
      .field("muted", &text_label::muted);
}

namespace {
// The one table for both directions: the loader turns names into values with it, sprite_name turns
// values into names. A new image_sprite needs a row here, or content cannot name it and
// sprite_name answers "plain".
const std::vector<std::pair<std::string, image_sprite>>& sprite_names() {
  // Static, so the strings outlive the call: sprite_name hands out pointers into them.
  static const std::vector<std::pair<std::string, image_sprite>> names = {
      {"plain", image_sprite::plain},
      {"circle", image_sprite::circle},
      {"touch", image_sprite::touch},
      {"none", image_sprite::none},
      {"transparent", image_sprite::transparent},
      {"clear", image_sprite::clear},
      {"menu_bg", image_sprite::menu_bg},
      {"field", image_sprite::field},
      {"intro", image_sprite::intro},
      {"loading", image_sprite::loading},
      {"chest_bg", image_sprite::chest_bg},
      {"panel", image_sprite::panel},
      {"tutorial", image_sprite::tutorial},
      {"button", image_sprite::button},
      {"bar", image_sprite::bar},
      {"bar_bg", image_sprite::bar_bg},
      {"lock", image_sprite::lock},
      {"padlock", image_sprite::padlock},
      {"dot", image_sprite::dot},
      {"stick_base", image_sprite::stick_base},
      {"stick", image_sprite::stick},
      {"minimap", image_sprite::minimap},
      {"hurt", image_sprite::hurt},
      {"underline", image_sprite::underline},
      {"row", image_sprite::row},
      {"toast", image_sprite::toast},
      {"plate", image_sprite::plate},
      {"flag1", image_sprite::flag1},
      {"flag2", image_sprite::flag2},
      {"flag3", image_sprite::flag3},
      {"flag4", image_sprite::flag4},
      {"flag5", image_sprite::flag5},
      {"flag6", image_sprite::flag6},
      {"question", image_sprite::question},
      {"coin", image_sprite::coin},
      {"chest", image_sprite::chest},
      {"tick", image_sprite::tick},
      {"hourglass", image_sprite::hourglass},
      {"hand", image_sprite::hand},
      {"star", image_sprite::star},
      {"star_empty", image_sprite::star_empty},
      {"env1", image_sprite::env1},
      {"env2", image_sprite::env2},
      {"env3", image_sprite::env3},
  };
  return names;
}
}  // namespace

const char* sprite_name(image_sprite s) {
  for (const auto& [name, value] : sprite_names())
    if (value == s) return name.c_str();
  return "plain";
}

void bar_image::set_fill(float f) { fill_ = std::clamp(f, 0.0F, 1.0F); }

void bar_image::reflect(type_builder<bar_image>& b) {
  b.enum_field("sprite", &bar_image::sprite, sprite_names())
      .field("color", &bar_image::color)
      .field("raycast_target", &bar_image::raycast_target)
      .custom_field("alpha",
                    [](bar_image& img, const nlohmann::json& j, load_context& ctx) {
                      float a = 1;
                      field_codec<float>::decode(a, j, ctx);
                      // Out of range is corrected, not refused: 1.5 loads as 1.
                      img.alpha = std::clamp(a, 0.0F, 1.0F);
                    })
      .custom_field("fill", [](bar_image& img, const nlohmann::json& j, load_context& ctx) {
        float f = 0;
        field_codec<float>::decode(f, j, ctx);
        // Through the setter, so data is held to the same 0 to 1 range as code.
        img.set_fill(f);
      });
}

void button::invoke_click() {
  if (!sound.empty())
    if (auto* out = eng().audio()) out->play(sound, false);
  // Bindings run in order; a binding may switch this button off, the rest still run.
  auto bindings = on_click;
  // The loop walks a copy, so an operation that changes on_click does not pull the list from under
  // it.
  for (auto& bnd : bindings) {
    // A binding is either an operation on a component or a switch of an object; the loader fills
    // one pair or the other. A target destroyed by now, perhaps by an earlier binding, is skipped.
    if (bnd.op && bnd.target) {
      if (!bnd.target->destroyed()) bnd.op->call(*bnd.target, bnd.arg);
    } else if (bnd.object) {
      bnd.object->set_active(bnd.active);
    }
  }
  // Copied only after the bindings have run: a listener added by a binding is still called in this
  // click, one added by another listener waits for the next.
  auto ls = listeners_;
  for (auto& fn : ls) fn();
}

void button::reflect(type_builder<button>& b) {
  b.field("interactable", &button::interactable)
      .field("sound", &button::sound)
      .enum_field("role", &button::role,
                  {{"primary", button_role::primary},
                   {"secondary", button_role::secondary},
                   {"danger", button_role::danger}})
      .enum_field("shape", &button::shape,
                  {{"face", button_shape::face},
                   {"round", button_shape::round},
                   {"medallion", button_shape::medallion}})
      .custom_field("icon", [](button& btn, const nlohmann::json& j,
                               load_context& ctx) { read_icon(btn.icon, j, ctx); })
      .field("icon_only", &button::icon_only)
      .field("floats", &button::floats)
      .custom_field(
          "on_click",
          [](button& btn, const nlohmann::json& j, load_context& ctx) {
            if (!j.is_array()) detail::bad_field("an array of bindings", j);
            // Built aside and moved in at the end, so an entry that throws leaves the button's
            // bindings as they were.
            std::vector<button_binding> out;
            for (std::size_t i = 0; i < j.size(); ++i) {
              const auto& e = j[i];
              // Puts the entry's index, counted from 0, in front of each error, as in "[1] needs
              // ...".
              std::string where = "[" + std::to_string(i) + "] ";
              if (!e.is_object() || !e.contains("target") || !e["target"].is_string())
                throw load_error(where + "needs a \"target\" object path");
              scene_object* target = ctx.resolve_object(e["target"].get<std::string>());
              button_binding bnd;
              // "set_active" decides the kind of binding: where it is present, "component", "op"
              // and "arg" are not read.
              if (e.contains("set_active")) {
                if (!e["set_active"].is_boolean())
                  throw load_error(where + "\"set_active\" is not a bool");
                bnd.object = target;
                bnd.active = e["set_active"].get<bool>();
              } else {
                if (!e.contains("component") || !e["component"].is_string() || !e.contains("op") ||
                    !e["op"].is_string())
                  throw load_error(where +
                                   "needs \"component\" and \"op\" names (or \"set_active\")");
                std::string type = e["component"].get<std::string>();
                std::string op = e["op"].get<std::string>();
                // Components without type information are passed over, so the target's type() can
                // be used below without a check. The search does not stop at a match: of several
                // components of that type the last is bound.
                for (auto& c : target->components())
                  if (c->type() && c->type()->name == type) bnd.target = c.get();
                if (!bnd.target)
                  throw load_error(where + "'" + e["target"].get<std::string>() + "' has no " +
                                   type);
                bnd.op = bnd.target->type()->find_op(op);
                if (!bnd.op) throw load_error(where + type + " has no operation '" + op + "'");
                // A missing "arg" becomes an empty op_arg and still has to convert to what the
                // operation takes. Converting here reports a wrong argument at load, and
                // invoke_click passes bnd.arg on as it is.
                op_arg raw = e.contains("arg") ? arg_from_json(e["arg"]) : op_arg{};
                if (!convert_arg(raw, bnd.op->arg, bnd.arg))
                  throw load_error(where + "operation '" + op + "' takes " +
                                   to_string(bnd.op->arg));
              }
              out.push_back(std::move(bnd));
            }
            btn.on_click = std::move(out);
          },
          [](button& btn, const remap_fn& m) {
            // Redirects the bindings to the objects that m gives for the old ones.
            for (auto& bnd : btn.on_click) {
              if (bnd.object) bnd.object = m(bnd.object);
              if (bnd.target) {
                // m maps objects, not components, so the target's owner is mapped and the
                // component of the same type looked up there. An owner mapped to itself keeps its
                // target. op stays valid, as it belongs to the type and the type does not change.
                scene_object* o = m(&bnd.target->object());
                if (o != &bnd.target->object())
                  for (auto& c : o->components())
                    if (c->type() == bnd.target->type()) bnd.target = c.get();
              }
            }
          });
}

// A limit of 0 or less leaves the text whole.
void input_field::set_text(std::string t) {
  if (character_limit > 0) {
    // The limit counts letters, not bytes: cut after that many UTF-8 code points.
    int seen = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
      // Bytes of the form 10xxxxxx continue a letter and are not counted, so a cut falls only
      // where a new letter starts.
      if ((static_cast<unsigned char>(t[i]) & 0xC0U) == 0x80U) continue;
      // With limit 2, "aéb" is the bytes a, C3, A9, b: a and C3 are counted, A9 is skipped, and b
      // at index 3 finds seen at 2, so the text is cut to its first 3 bytes, "aé".
      if (seen++ == character_limit) {
        t.resize(i);
        break;
      }
    }
  }
  text = std::move(t);
}

void input_field::reflect(type_builder<input_field>& b) {
  // Text from data is held to max_label_text_bytes; character_limit is applied in set_text.
  b.custom_field("text", [](input_field& f, const nlohmann::json& j,
                            load_context& ctx) { read_label_text(f.text, j, ctx); })
      .field("character_limit", &input_field::character_limit,
             {0, static_cast<double>(max_label_text_bytes)})
      .field("interactable", &input_field::interactable);
}

}  // namespace prowl
