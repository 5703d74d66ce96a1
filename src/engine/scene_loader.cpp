#include "engine/scene_loader.h"

#include <cmath>
#include <set>
#include <string_view>
#include <unordered_map>

#include "engine/engine.h"
#include "engine/file_bytes.h"
#include "engine/json_quick.h"
#include "engine/text_escape.h"

namespace prowl {

namespace {

// Builds the document as the library's own parser does, but stops at nesting no content needs
// (so nothing later recurses deep) and at a key repeated in one object (which would silently drop
// the first value). The repeat shows when the key goes into its object; strings are moved in.
class guarded_sax {
 public:
  using json = nlohmann::json;
  explicit guarded_sax(json& out) : root_(out) {}

  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(json::number_integer_t v) { return put(v); }
  bool number_unsigned(json::number_unsigned_t v) { return put(v); }
  bool number_float(json::number_float_t v, const json::string_t& /*text*/) { return put(v); }
  bool string(json::string_t& v) { return put(std::move(v)); }
  bool binary(json::binary_t& v) { return put(json::binary(std::move(v))); }
  bool start_object(std::size_t /*n*/) { return enter() && put(json::value_t::object, true); }
  bool key(json::string_t& k) {
    auto [it, fresh] = open_.back()->get_ref<json::object_t&>().emplace(std::move(k), nullptr);
    if (!fresh) {
      why_ = "the key \"" + escape_text(it->first.substr(0, 40)) + "\" appears twice in one object";
      return false;
    }
    member_ = &it->second;
    return true;
  }
  bool end_object() { return leave(); }
  bool start_array(std::size_t /*n*/) { return enter() && put(json::value_t::array, true); }
  bool end_array() { return leave(); }
  bool parse_error(std::size_t byte, const std::string& /*token*/,
                   const nlohmann::detail::exception& e) {
    why_ = "not valid JSON (byte " + std::to_string(byte) + ")";
    if (e.id == 406) why_ += ": a number beyond the range of a double";
    return false;
  }

  const std::string& why() const { return why_; }

 private:
  // Places a value: the document itself, the next element of the open array, or the member whose
  // key came last. A container stays open for what follows.
  template <class V>
  bool put(V&& v, bool container = false) {
    json* at = nullptr;
    if (open_.empty()) {
      root_ = json(std::forward<V>(v));
      at = &root_;
    } else if (json& top = *open_.back(); top.is_array()) {
      auto& a = top.get_ref<json::array_t&>();
      a.emplace_back(std::forward<V>(v));
      at = &a.back();
    } else {
      *member_ = json(std::forward<V>(v));
      at = member_;
    }
    if (container) open_.push_back(at);
    return true;
  }
  bool enter() {
    if (++depth_ > max_json_depth) {
      why_ = "values nested deeper than " + std::to_string(max_json_depth) + " levels";
      return false;
    }
    return true;
  }
  bool leave() {
    open_.pop_back();
    --depth_;
    return true;
  }

  json& root_;
  std::vector<json*> open_;
  json* member_ = nullptr;
  std::size_t depth_ = 0;
  std::string why_;
};

}  // namespace

nlohmann::json parse_json_text(std::string_view text, const std::string& label) {
  nlohmann::json doc;
  // Content is read quickly; whatever the quick reader does not take, the library reads again
  // to say why (or, should the two ever differ, to take it all the same).
  if (read_json_quick(text, max_json_depth, doc)) return doc;
  doc = nullptr;
  guarded_sax sax(doc);
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
  } catch (const nlohmann::json::exception& e) {
    // The library reports through the handler; anything it still throws is one more load error.
    throw load_error(escape_text(label) + ": not valid JSON (" +
                     escape_text(e.what()).substr(0, 80) + ")");
  }
  if (!ok)
    throw load_error(escape_text(label) + ": " +
                     (sax.why().empty() ? std::string("not valid JSON") : sax.why()));
  return doc;
}

nlohmann::json read_json_file(const std::string& path) {
  bool too_large = false;
  const std::optional<std::string> text =
      read_file_bytes<std::string>(path, max_json_file_bytes, &too_large);
  if (too_large) throw load_error(escape_text(path) + ": " + larger_than_text(max_json_file_bytes));
  if (!text) throw load_error(escape_text(path) + ": cannot be read");
  return parse_json_text(*text, path);
}

namespace {

// A key against a literal, the length first: with the length known the byte compare is inlined
// instead of a library call per key (loading compares a few thousand).
template <std::size_t N>
bool key_is(std::string_view k, const char (&lit)[N]) {
  return k.size() == N - 1 && std::char_traits<char>::compare(k.data(), lit, N - 1) == 0;
}

// The keys an object entry may have, each found in one pass over the entry.
struct object_entry {
  const nlohmann::json *name = nullptr, *tag = nullptr, *active = nullptr, *layer = nullptr,
                       *position = nullptr, *rotation = nullptr, *scale = nullptr,
                       *components = nullptr, *children = nullptr, *prefab = nullptr,
                       *set = nullptr;
};

const nlohmann::json* object_entry::*slot_of(std::string_view k) {
  using e = object_entry;
  switch (k.empty() ? '\0' : k[0]) {
    case 'n':
      return key_is(k, "name") ? &e::name : nullptr;
    case 't':
      return key_is(k, "tag") ? &e::tag : nullptr;
    case 'a':
      return key_is(k, "active") ? &e::active : nullptr;
    case 'l':
      return key_is(k, "layer") ? &e::layer : nullptr;
    case 'p':
      return key_is(k, "position") ? &e::position : key_is(k, "prefab") ? &e::prefab : nullptr;
    case 'r':
      return key_is(k, "rotation") ? &e::rotation : nullptr;
    case 's':
      return key_is(k, "scale") ? &e::scale : key_is(k, "set") ? &e::set : nullptr;
    case 'c':
      return key_is(k, "components") ? &e::components
             : key_is(k, "children") ? &e::children
                                     : nullptr;
    default:
      return nullptr;
  }
}

struct pending_fields {
  component* comp;
  const type_info* type;
  const nlohmann::json* fields;
  scene_object* base;  // relative paths start here (the prefab instance root), null: scene root
  const std::string* file;  // the scene's label or a prefab's, kept by the engine
};

class loader final : public load_context {
 public:
  loader(engine& eng, scene& s, std::string file, std::vector<std::string>* faults)
      : eng_(eng), scene_(s), file_(std::move(file)), faults_(faults) {}

  void load(const nlohmann::json& doc) {
    if (!doc.is_object()) throw load_error(file_ + ": the scene is not a JSON object");
    for (auto& [k, v] : doc.items())
      if (k != "name" && k != "objects") throw load_error(file_ + ": unknown key '" + k + "'");
    if (!doc.contains("objects")) return;
    const auto& objs = doc["objects"];
    if (!objs.is_array()) throw load_error(file_ + ": \"objects\" is not an array");
    for (const auto& o : objs) create(o, nullptr, nullptr, file_, 1);
    for (auto& p : pending_) apply(p);
    for (auto& p : pending_)
      if (p.type->after_load) {
        try {
          p.type->after_load(*p.comp);
        } catch (const load_error& e) {
          std::string line = escape_text(*p.file + ": " + p.comp->object().path() + ": " +
                                         p.type->name + " " + e.what());
          if (!faults_) throw load_error(line);
          faults_->push_back(std::move(line));
        }
      }
  }

  scene_object* resolve_object(const std::string& path) override {
    scene_object* found = nullptr;
    if (!path.empty() && path[0] == '/') {
      found = scene_.find(path);
    } else if (path.empty() || path == ".") {
      found = base_;
    } else if (!base_) {
      found = scene_.find("/" + path);
    } else {
      found = base_;
      std::size_t pos = 0;
      while (found && pos <= path.size()) {
        std::size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        std::string seg = path.substr(pos, end - pos);
        if (seg.size() > 1 && seg[0] == '#') {
          char* stop = nullptr;
          unsigned long n = std::strtoul(seg.c_str() + 1, &stop, 10);
          found = (*stop == '\0') ? found->child(n) : nullptr;
        } else {
          found = found->find_child(seg);
        }
        if (end == path.size()) break;
        pos = end + 1;
      }
    }
    if (!found) throw load_error("refers to '" + path + "', where there is no object");
    return found;
  }

  void check_icon(const std::string& name) override {
    if (name.empty()) return;
    const auto* names = eng_.icon_names();
    if (!names || names->count(name)) return;
    throw load_error(names->empty()
                         ? "names the icon '" + name +
                               "', but the content's icon atlas (icons/icons.json) cannot be read"
                         : "names the icon '" + name + "', which the icon atlas does not have");
  }

 private:
  // One line whatever the names hold: control bytes and invalid UTF-8 come out escaped.
  [[noreturn]] void fail(const std::string& file, const scene_object* o, const std::string& what) {
    throw load_error(escape_text(file + ": " + (o ? o->path() : std::string("/")) + ": " + what));
  }

  vec3 read_vec3(const nlohmann::json& j, const std::string& file, scene_object* o,
                 const char* key) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
        !j[2].is_number())
      fail(file, o, std::string("\"") + key + "\" is not an [x, y, z] array");
    return {read_coordinate(j[0], file, o, key), read_coordinate(j[1], file, o, key),
            read_coordinate(j[2], file, o, key)};
  }

  // Positions and scales no level can need are refused here, before they reach the physics.
  float read_coordinate(const nlohmann::json& j, const std::string& file, scene_object* o,
                        const char* key) {
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::abs(v) > max_coordinate)
      fail(file, o,
           std::string("\"") + key + "\" holds " + json_excerpt(j) + ", beyond +-" +
               std::to_string(static_cast<int>(max_coordinate)));
    return static_cast<float>(v);
  }

  // Name, tag, activation and transform of an object (also the overrides of a prefab instance).
  void apply_object_keys(const object_entry& j, scene_object& o, const std::string& file) {
    if (j.name) {
      if (!j.name->is_string()) fail(file, &o, "\"name\" is not a string");
      o.set_name(j.name->get<std::string>());
    }
    if (j.tag) {
      if (!j.tag->is_string()) fail(file, &o, "\"tag\" is not a string");
      o.set_tag(j.tag->get<std::string>());
    }
    if (j.layer) {
      if (!j.layer->is_number_integer() || j.layer->get<int64_t>() < 0 ||
          j.layer->get<int64_t>() > 31)
        fail(file, &o, "\"layer\" is not a layer number 0 to 31");
      o.set_layer(j.layer->get<int>());
    }
    if (j.active) {
      if (!j.active->is_boolean()) fail(file, &o, "\"active\" is not a bool");
      o.set_active(j.active->get<bool>());
    }
    if (j.position) o.set_local_position(read_vec3(*j.position, file, &o, "position"));
    if (j.rotation)
      o.set_local_rotation(quat::from_euler(read_vec3(*j.rotation, file, &o, "rotation")));
    if (j.scale) {
      const auto& s = *j.scale;
      if (s.is_number()) {
        const float k = read_coordinate(s, file, &o, "scale");
        o.set_local_scale({k, k, k});
      } else {
        o.set_local_scale(read_vec3(s, file, &o, "scale"));
      }
    }
  }

  void add_components(const nlohmann::json& list, scene_object& o, scene_object* base,
                      const std::string& file) {
    if (!list.is_array()) fail(file, &o, "\"components\" is not an array");
    for (const auto& c : list) {
      // One walk over the entry finds the two keys read here (the rest are fields).
      const nlohmann::json *t = nullptr, *en = nullptr;
      if (c.is_object())
        for (auto it = c.begin(); it != c.end(); ++it) {
          const std::string& k = it.key();
          if (key_is(k, "type"))
            t = &*it;
          else if (key_is(k, "enabled"))
            en = &*it;
        }
      if (!t || !t->is_string()) fail(file, &o, "a component needs a \"type\" name");
      const std::string& type = t->get_ref<const std::string&>();
      const type_info* info = type_named(type);
      if (!info) fail(file, &o, "unknown component type '" + type + "'");
      auto comp = info->create();
      if (en) {
        if (!en->is_boolean()) fail(file, &o, type + " field 'enabled' is not a bool");
        comp->set_enabled(en->get<bool>());
      }
      component& ref = o.add_component(std::move(comp), *info);
      pending_.push_back({&ref, info, &c, base, &file});
    }
  }

  // A scene names a few dozen types thousands of times: each name is looked up once. The names
  // are views into documents that outlive the load.
  const type_info* type_named(const std::string& name) {
    auto [it, fresh] = types_seen_.try_emplace(name, nullptr);
    if (fresh) it->second = eng_.types().find(name);
    return it->second;
  }

  scene_object& create(const nlohmann::json& j, scene_object* parent, scene_object* base,
                       const std::string& file, int depth) {
    if (depth > max_object_depth)
      fail(file, parent,
           "objects nested deeper than " + std::to_string(max_object_depth) + " levels");
    if (!j.is_object()) fail(file, parent, "an object entry is not a JSON object");
    object_entry e;
    for (auto it = j.begin(); it != j.end(); ++it) {
      auto slot = slot_of(it.key());
      if (!slot) fail(file, parent, "unknown key '" + it.key() + "' in an object");
      e.*slot = &it.value();
    }

    if (e.prefab) return instance(e, parent, base, file, depth);
    if (!e.name || !e.name->is_string()) fail(file, parent, "an object needs a \"name\" string");
    if (e.set) fail(file, parent, "\"set\" belongs to prefab instances");
    if (++objects_made_ > max_scene_objects) {
      // Prefabs that use each other many times over multiply: name the chain that got here.
      std::string chain;
      for (const std::string* p : prefab_chain_) chain += (chain.empty() ? "" : " > ") + *p;
      fail(file, parent,
           "more than " + std::to_string(max_scene_objects) + " objects in one scene" +
               (chain.empty() ? std::string() : " (through prefabs " + chain + ")"));
    }
    scene_object& o = scene_.create_object(e.name->get<std::string>(), parent);
    e.name = nullptr;  // given already
    apply_object_keys(e, o, file);
    if (e.components) add_components(*e.components, o, base, file);
    add_children(e, o, base, file, depth);
    return o;
  }

  void add_children(const object_entry& j, scene_object& o, scene_object* base,
                    const std::string& file, int depth) {
    if (!j.children) return;
    if (!j.children->is_array()) fail(file, &o, "\"children\" is not an array");
    for (const auto& ch : *j.children) create(ch, &o, base, file, depth + 1);
  }

  scene_object& instance(const object_entry& j, scene_object* parent, scene_object* base,
                         const std::string& file, int depth) {
    if (!j.prefab->is_string()) fail(file, parent, "\"prefab\" is not a name");
    const std::string& name = j.prefab->get_ref<const std::string&>();
    if (open_prefabs_.count(name)) fail(file, parent, "prefab '" + name + "' contains itself");
    const std::string* label = nullptr;
    const nlohmann::json* doc = nullptr;
    try {
      doc = &eng_.prefab_and_label(name, label);
    } catch (const load_error& e) {
      fail(file, parent, e.what());
    }
    // The engine's copy, kept past the fields applied after the whole scene is built.
    const std::string& pfile = *label;
    auto root_entry = doc->is_object() ? doc->find("root") : doc->end();
    if (root_entry == doc->end()) fail(pfile, nullptr, "a prefab needs a \"root\" object");
    open_prefabs_.insert(name);
    prefab_chain_.push_back(&name);
    // The prefab's own relative paths start at its root; find that root once it exists.
    scene_object& root = create_prefab_root(*root_entry, parent, pfile, depth);
    prefab_chain_.pop_back();
    open_prefabs_.erase(name);
    apply_object_keys(j, root, file);
    if (j.components) add_components(*j.components, root, base, file);
    add_children(j, root, base, file, depth);
    if (j.set) {
      const auto& set = *j.set;
      if (!set.is_object()) fail(file, &root, "\"set\" is not an object");
      for (auto& [rel, over] : set.items()) {
        scene_object* target = &root;
        if (!rel.empty()) {
          scene_object* saved = base_;
          base_ = &root;
          try {
            target = resolve_object(rel);
          } catch (const load_error& e) {
            base_ = saved;
            fail(file, &root, std::string("\"set\" ") + e.what());
          }
          base_ = saved;
        }
        if (!over.is_object()) fail(file, target, "an override is not an object");
        for (auto& [key, val] : over.items()) {
          if (key == "active") {
            if (!val.is_boolean()) fail(file, target, "\"active\" is not a bool");
            target->set_active(val.get<bool>());
            continue;
          }
          const type_info* info = eng_.types().find(key);
          if (!info) fail(file, target, "unknown component type '" + key + "' in an override");
          component* comp = nullptr;
          for (auto& c : target->components())
            if (c->type() == info) comp = c.get();
          if (!comp) fail(file, target, "has no " + key + " to override");
          if (!val.is_object()) fail(file, target, key + " override is not an object");
          pending_.push_back({comp, info, &val, base, &file});
        }
      }
    }
    return root;
  }

  scene_object& create_prefab_root(const nlohmann::json& rj, scene_object* parent,
                                   const std::string& pfile, int depth) {
    // Components inside the prefab resolve relative paths from the prefab root, which is the
    // object created first here; patch their base once it exists.
    std::size_t first = pending_.size();
    scene_object& root = create(rj, parent, nullptr, pfile, depth);
    for (std::size_t i = first; i < pending_.size(); ++i)
      if (!pending_[i].base) pending_[i].base = &root;
    return root;
  }

  void apply(pending_fields& p) {
    base_ = p.base;
    for (auto& [key, val] : p.fields->items()) {
      if (key_is(key, "type") || key_is(key, "enabled")) continue;
      const field_info* f = p.type->find_field(key);
      try {
        if (!f) fail(*p.file, &p.comp->object(), p.type->name + " has no field '" + key + "'");
        try {
          f->decode(*p.comp, val, *this);
        } catch (const load_error& e) {
          fail(*p.file, &p.comp->object(), p.type->name + " field '" + key + "' " + e.what());
        } catch (const nlohmann::json::exception&) {
          fail(*p.file, &p.comp->object(), p.type->name + " field '" + key + "' is malformed");
        }
      } catch (const load_error& e) {
        // Collecting: the field keeps its default and loading goes on to the next fault.
        if (!faults_) throw;
        faults_->push_back(e.what());
      }
    }
    base_ = nullptr;
  }

  engine& eng_;
  scene& scene_;
  std::string file_;
  std::vector<pending_fields> pending_;
  std::set<std::string, std::less<>> open_prefabs_;
  std::vector<const std::string*> prefab_chain_;  // the instances being read, outermost first
  std::size_t objects_made_ = 0;
  std::unordered_map<std::string_view, const type_info*> types_seen_;
  scene_object* base_ = nullptr;
  std::vector<std::string>* faults_ = nullptr;
};

}  // namespace

std::unique_ptr<scene> build_scene(engine& eng, const nlohmann::json& doc,
                                   const std::string& file_label, std::string name, int build_index,
                                   std::vector<std::string>* faults) {
  auto s = std::make_unique<scene>(eng, std::move(name), build_index);
  try {
    loader(eng, *s, file_label, faults).load(doc);
  } catch (const nlohmann::json::exception& e) {
    // A value of a shape no check above expected: still one load error, never an abort.
    throw load_error(escape_text(file_label) + ": malformed data (" +
                     escape_text(e.what()).substr(0, 80) + ")");
  }
  return s;
}

}  // namespace prowl
