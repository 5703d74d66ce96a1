/*
 * Builds a complete main menu scene from plain objects, so that tests can run the real controller
 * and read the results from labels, marks and buttons. A menu_world first fills the profile, then
 * builds the scene and loads it. After that, set_up passes the opening delay, call runs an
 * operation by name and label reads a text. The profile and the world share one store, so a value
 * set through the profile is what the menu finds. Many objects start in a state that the set-up
 * has to change.
 */
#pragma once
// A small main menu scene: every reference of the menu controller wired to a plain object.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio_source.h"
#include "menu/main_menu.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "support/test_world.h"

namespace prowl::testing {

// Sizes both the objects built here and the loops of the tests, which run over Flag0 to Flag3.
inline constexpr int menu_flag_count = 4;

// The labels of the menu, each a Text object under /UI named after its field.
inline const char* const menu_labels[] = {"CashText",
                                          "CashTextShop",
                                          "Diamondtext",
                                          "DiamondTextShop",
                                          "chestTimer",
                                          "NameText",
                                          "PlayerLevelText",
                                          "PlayerLevelTextStats",
                                          "CPText",
                                          "ExperienceText",
                                          "ExperienceTextStats",
                                          "HuntedAnimalsText",
                                          "HealthTextStats",
                                          "AttackTextStats",
                                          "DefenceTextStats",
                                          "HealthAttributeText",
                                          "HealthAmount",
                                          "DefenceAttributeText",
                                          "DefenceAmount",
                                          "AttackattributeText",
                                          "AttackAmount",
                                          "HealthNextText",
                                          "DefenceNextText",
                                          "AttackNextText",
                                          "DisplayText",
                                          "MusicVolumeText",
                                          "EffectsVolumeText"};

// Builds the menu under /Menu (the controller) and /UI; `fields` overrides controller fields.
inline void add_main_menu(scene_builder& b, nlohmann::json fields = nlohmann::json::object()) {
  // These paths must match the objects built further down. The labels and the flags are added to
  // the same object below, and the caller's own fields come last.
  nlohmann::json f = {{"SoundOn", "/UI/SoundOn"},
                      {"SoundOff", "/UI/SoundOff"},
                      {"LowQ", "/UI/LowQ"},
                      {"MedQ", "/UI/MedQ"},
                      {"HighQ", "/UI/HighQ"},
                      {"MainenuSound", "/Music"},
                      {"GiftDialog", "/UI/GiftDialog"},
                      {"GifBtn", "/UI/GifBtn"},
                      {"ExperienceBar", "/UI/ExperienceBar"},
                      {"MusicVolumeBar", "/UI/MusicVolumeBar"},
                      {"EffectsVolumeBar", "/UI/EffectsVolumeBar"},
                      {"MaleBtn", "/UI/MaleBtn"},
                      {"FemaleBtn", "/UI/FemaleBtn"},
                      {"Loading", "/UI/Loading"},
                      {"MainMenuItems", "/UI/MainMenuItems"},
                      {"AnimItems", "/UI/AnimItems"},
                      {"skipbtn", "/UI/skipbtn"},
                      {"Player", "/Player"}};
  auto& ui = b.object("UI");
  // One name serves as object, controller field and end of the path, which is why label() can find
  // a text by its field name.
  for (const char* l : menu_labels) {
    ui.child(l).add("Text");
    f[l] = std::string("/UI/") + l;
  }
  // The position in this list is the flag's number: a stored Flag of 2 shows Flag2.
  nlohmann::json flags = nlohmann::json::array();
  for (int i = 0; i < menu_flag_count; ++i) {
    std::string name = "Flag" + std::to_string(i);
    ui.child(name);
    flags.push_back("/UI/" + name);
  }
  f["Flag"] = flags;
  ui.child("SoundOn").active(false);
  ui.child("SoundOff");
  // The quality marks start in a state no set-up would leave, so an untouched mark shows.
  ui.child("LowQ").active(false);
  ui.child("MedQ");
  ui.child("HighQ");
  auto& dialog = ui.child("GiftDialog");
  dialog.child("Title");
  dialog.child("Close");
  // Collect is wired to the controller as in a real scene, so a test can click it and go the whole
  // way from button to payment.
  dialog.child("Closed").child("Collect").add(
      "Button",
      {{"on_click",
        {{{"target", "/Menu"}, {"component", "MainMenuScript"}, {"op", "GiftBtnClicked"}}}}});
  dialog.child("Reward").active(false).child("Amount").add("Text");
  auto& gift = ui.child("GifBtn").add("Button");
  gift.child("Ready");
  gift.child("Second").add("Button");
  // Starts full because a fresh profile must empty it; the volume bars start empty because their
  // tests expect them filled.
  ui.child("ExperienceBar").add("Image", {{"fill", 1}});
  ui.child("MusicVolumeBar").add("Image", {{"fill", 0}});
  ui.child("EffectsVolumeBar").add("Image", {{"fill", 0}});
  // Both marks start visible, so the set-up has to hide one of them.
  for (const char* g : {"MaleBtn", "FemaleBtn"}) {
    auto& btn = ui.child(g);
    btn.child("Label");
    btn.child("Mark");
  }
  ui.child("Loading").active(false);
  ui.child("MainMenuItems").active(false);
  ui.child("AnimItems");
  ui.child("skipbtn").active(false);
  b.object("Music").add("AudioSource", {{"loop", true}});
  auto& player = b.object("Player");
  for (int i = 0; i < 8; ++i) player.child("Effect" + std::to_string(i)).active(false);
  // Applied last, just before the controller is created, so a caller's value replaces the default
  // of the same name and new names are added.
  for (auto& [k, v] : fields.items()) f[k] = v;
  b.object("Menu").add("MainMenuScript", f);
  b.object("Opening").add("AnimationEnd");
}

// A menu scene with a profile filled before it loads; set_up() waits out the opening delay.
struct menu_world {
  // Must stay declared before the profile: members are built in this order, and the profile is
  // given this world's store.
  test_world w;
  profile p{w.store};

  // `extra` adds objects of a test's own before the scene loads.
  explicit menu_world(const std::function<void(profile&)>& fill = {},
                      nlohmann::json fields = nlohmann::json::object(),
                      const std::function<void(scene_builder&)>& extra = {}) {
    // Has to happen before the scene loads, for the menu to start on the filled profile. The check
    // is needed because calling an empty std::function throws.
    if (fill) fill(p);
    scene_builder b("MainMenu");
    add_main_menu(b, std::move(fields));
    // Nothing is loaded yet, so the fields passed in may already name objects that are only added
    // here.
    if (extra) extra(b);
    w.load(b);
  }
  // The first frame starts the controller; 5.1 seconds then clear the delay, which is still
  // running at 4.9.
  void set_up() {
    w.frames(1);
    w.wait(5.1);
  }
  MainMenuScript& menu() { return w.get<MainMenuScript>("/Menu"); }
  std::string label(const std::string& field) { return w.text("/UI/" + field); }
  // Takes the same operation names as a button's on_click entry. Tests that depend on the
  // operation having run assert the result.
  bool call(std::string_view op, const op_arg& arg = {}) { return w.eng.call(menu(), op, arg); }
};

}  // namespace prowl::testing
