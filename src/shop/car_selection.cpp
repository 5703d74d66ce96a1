#include "shop/car_selection.h"

#include <algorithm>
#include <string>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/ui_checks.h"
#include "menu/video_button.h"
#include "profile/profile.h"
#include "profile/saturate.h"
#include "profile/video_plays.h"

namespace prowl {

using shop::has_entry;

namespace {

// Switches the animator on the button that carries an environment highlight.
void set_button_animator(scene_object* highlight, bool on) {
  if (!highlight || !highlight->parent()) return;
  if (auto* a = highlight->parent()->get_component<animator>()) a->set_enabled(on);
}

// Unlocks environments 1 to `count` (never more overlays than there are).
void unlock_envs(const std::vector<scene_object*>& overlays, int count) {
  // A stored count above the number of overlays is cut down, so 5 with three overlays opens three;
  // zero or less opens none. Overlays are only ever hidden here, never put back.
  const int n = std::min(count, static_cast<int>(overlays.size()));
  for (int k = 0; k < n; ++k) set_active(overlays[static_cast<std::size_t>(k)], false);
}

}  // namespace

void CarSelectionScript::start() {
  profile p(eng().store());
  auto panel = skills();
  panel.set_up(p);

  totalEnv = p.get(keys::TotalEnv);
  unlock_envs(EnvLocked, totalEnv);
  show_env_buy();

  currentMode = p.get(keys::ENV);
  HideAllEnvHighlight();
  highlight_env(currentMode);

  eng().set_time_scale(1);
  show_skin(p.get(keys::SelectedBus));
}

void CarSelectionScript::update() {
  show_video_button(eng(), wired(*this, VideoButton));
  show_video_button(eng(), wired(*this, VideoBtnShop));
}

// ---- skins ------------------------------------------------------------------------------------

bool CarSelectionScript::owned(int bus) const {
  // Skin 1 is everyone's and has no key of its own.
  if (bus == 1) return true;
  profile p(eng().store());
  return p.get(keys::BusStatus(bus)) == 1;
}

void CarSelectionScript::show_owned() {
  set_active(wired(*this, Locked), false);
  set_active(SelectButton, true);
  set_active(wired(*this, BuyButton), false);
  set_text(wired(*this, VehiclePriceText), std::string());
  // The price strip asks "Buy this cheetah?": an owned skin has nothing to ask about.
  if (VehiclePriceText) set_active(&VehiclePriceText->object(), false);
  set_active(wired(*this, CoinImage), false);
}

void CarSelectionScript::show_locked(int busNumber) {
  set_active(wired(*this, Locked), true);
  // Buy stands in for Select: a locked skin is bought before it is worn.
  set_active(SelectButton, false);
  if (VehiclePriceText) set_active(&VehiclePriceText->object(), true);
  set_active(wired(*this, BuyButton), true);
  if (has_entry(WolfPrices, busNumber - 1))
    set_text(wired(*this, VehiclePriceText), WolfPrices[static_cast<std::size_t>(busNumber - 1)]);
  set_active(wired(*this, CoinImage), true);
}

void CarSelectionScript::BusStatus(int busNumber) {
  // Showing a skin only shows it: the player wears one by pressing Select (or buying it).
  if (owned(busNumber))
    show_owned();
  else if (profile(eng().store()).get(keys::BusStatus(busNumber)) == 0)
    show_locked(busNumber);
  show_equipped();
}

void CarSelectionScript::show_equipped() {
  const int worn = profile(eng().store()).get(keys::SelectedBus);
  for (std::size_t i = 0; i < Equipped.size(); ++i)
    set_active(Equipped[i], static_cast<int>(i) == worn - 1);
}

// Ends with one model visible, the one for currentBus, so callers set currentBus before calling
// this.
void CarSelectionScript::HideAllVehicles() {
  for (auto* w : Wolf) set_active(w, false);
  set_active(entry(Wolf, currentBus - 1), true);
}

void CarSelectionScript::show_skin(int bus) {
  // The model, the bar under its button, the price and the lock all follow one skin.
  currentBus = bus;
  HideAllVehicles();
  HideAllHighlight();
  set_active(entry(BtnHighLight, bus - 1), true);
  BusStatus(bus);
}

void CarSelectionScript::HideAllHighlight() {
  for (auto* h : BtnHighLight) set_active(h, false);
}

void CarSelectionScript::LeftButtonClicked() { show_skin(currentBus == 1 ? 5 : currentBus - 1); }

void CarSelectionScript::RightButtonClicked() { show_skin(currentBus >= 5 ? 1 : currentBus + 1); }

void CarSelectionScript::PlayerTextureBtnClicked(int Val) {
  if (Val >= 1 && Val <= 5) show_skin(Val);
}

void CarSelectionScript::BackBtnClicked() {
  // Leaving the screen puts the worn skin back on show for the next visit.
  show_skin(profile(eng().store()).get(keys::SelectedBus));
}

void CarSelectionScript::show_cash(int cash, bool both_labels) {
  set_text(wired(*this, cashText), cash);
  if (both_labels) set_text(wired(*this, CashTextShop), cash);
}

bool CarSelectionScript::buy_current_skin(bool show_on_shop_label) {
  // An owned skin is never sold again (its buy button is hidden; this covers stray calls).
  if (owned(currentBus) || !has_entry(WolfPrices, currentBus - 1)) return false;
  profile p(eng().store());
  const int price = WolfPrices[static_cast<std::size_t>(currentBus - 1)];
  if (p.get(keys::Cash) < price) {
    set_active(wired(*this, NotEnoughCashDialog), true);
    return false;
  }
  p.set(keys::BusStatus(currentBus), 1);
  const int cash = saturating_sub(p.get(keys::Cash), price);
  p.set(keys::Cash, cash);
  show_cash(cash, show_on_shop_label);
  // Buying is a press on this skin: it is worn at once.
  p.set(keys::SelectedBus, currentBus);
  BusStatus(currentBus);
  return true;
}

void CarSelectionScript::BuyButtonClicked() { buy_current_skin(true); }

void CarSelectionScript::OkButtonNotEnoughCash() {
  set_active(wired(*this, NotEnoughCashDialog), false);
}

void CarSelectionScript::YesButtonClickedBuyDialog() {
  set_active(wired(*this, BuyDialog), false);
  // Checks the balance like the buy button, so the cash never goes below zero; both cash labels
  // show the balance it leaves.
  buy_current_skin(true);
}

void CarSelectionScript::NoButtonClickedBuyDialog() {
  set_active(wired(*this, BuyDialog), false);
  BusStatus(currentBus);
}

void CarSelectionScript::SelectButtonClicked() {
  if (!owned(currentBus)) {
    BuyButtonClicked();
    return;
  }
  profile p(eng().store());
  p.set(keys::SelectedBus, currentBus);
  show_equipped();
  set_active(wired(*this, Loading), true);
  AdCall();
  eng().start_sequence(*this, loadScene());
}

void CarSelectionScript::AdCall() {
  if (eng().ads().interstitial_available()) eng().ads().show_interstitial();
}

sequence CarSelectionScript::loadScene() {
  co_await wait(4);
  eng().load_scene(1);
}

// ---- environments -----------------------------------------------------------------------------

void CarSelectionScript::HideAllEnvHighlight() {
  // Puts every environment button in the same resting state, at 0.8 scale with its animator off,
  // so that highlight_env() can then single one out.
  for (auto* h : EnvHighLight) {
    set_active(h, false);
    set_button_animator(h, false);
    if (h && h->parent()) h->parent()->set_local_scale({0.8F, 0.8F, 0.8F});
  }
}

// Does not clear the previous highlight; callers run HideAllEnvHighlight() first.
void CarSelectionScript::highlight_env(int k) {
  scene_object* h = entry(EnvHighLight, k - 1);
  set_active(h, true);
  set_button_animator(h, true);
}

void CarSelectionScript::EnvSelectionClicked(int val) {
  // Only environments the screen has can be chosen: the gameplay scene offers no others.
  if (!entry(EnvHighLight, val - 1)) return;
  HideAllEnvHighlight();
  highlight_env(val);
  profile p(eng().store());
  p.set(keys::ENV, val);
}

// totalEnv counts the open environments, which makes it the zero-based index of the next one. With
// 1 open, EnvBuy[1] shows the price in EnvPrices[1], both belonging to environment 2. With all of
// them open no button passes the test, and every one is hidden.
void CarSelectionScript::show_env_buy() {
  // A press buys the next environment at its own price, so that is the one button shown.
  const int next = totalEnv;
  for (std::size_t k = 0; k < EnvBuy.size(); ++k) {
    const bool shown =
        static_cast<int>(k) == next && k < EnvLocked.size() && has_entry(EnvPrices, next);
    set_active(EnvBuy[k], shown);
    if (shown && EnvBuy[k])
      set_text(EnvBuy[k]->get_component<text_label>(), std::to_string(EnvPrices[k]) + " gems");
  }
}

void CarSelectionScript::show_diamonds(int d) {
  set_text(wired(*this, DiamondText), d);
  set_text(wired(*this, DiamondTextShop), d);
}

void CarSelectionScript::BuyEnvBtnClicked(int /*val*/) {
  // Environments unlock in order, so whichever button is pressed, the next one is bought at its
  // own price; with all of them open there is nothing to sell.
  profile p(eng().store());
  // The store, not the totalEnv member, decides what is sold. With 1 open, 900 diamonds and
  // EnvPrices[1] at 400, environment 2 opens, 500 diamonds remain and the buy button moves on to
  // environment 3.
  const int next = p.get(keys::TotalEnv);  // index of the next environment
  if (next >= static_cast<int>(EnvLocked.size()) || !has_entry(EnvPrices, next)) return;
  const int price = EnvPrices[static_cast<std::size_t>(next)];
  int d = p.get(keys::Diamond);
  if (d < price) {
    shop::show_not_enough(NotEnoughText, Can);
    return;
  }
  p.set(keys::TotalEnv, saturating_add(p.get(keys::TotalEnv), 1));
  // The member has to be refreshed before show_env_buy(), which would otherwise offer the
  // environment just sold.
  totalEnv = p.get(keys::TotalEnv);
  unlock_envs(EnvLocked, totalEnv);
  show_env_buy();
  d = saturating_sub(d, price);
  show_diamonds(d);
  p.set(keys::Diamond, d);
}

// ---- skills -----------------------------------------------------------------------------------

void CarSelectionScript::checkskillstatus(int val) {
  // Zero-based, and kept for buyskillbtnclicked(), which takes no argument of its own. It starts
  // at 0, so the first skill is the target until another is picked.
  skilln = val;
  profile p(eng().store());
  skills().check_status(p, val);
}

void CarSelectionScript::buyskillbtnclicked() {
  profile p(eng().store());
  // A result of zero or more is shown as the diamond balance; a negative one leaves the labels
  // alone.
  if (const int d = skills().buy(p, skilln, NotEnoughText, Can); d >= 0) show_diamonds(d);
}

void CarSelectionScript::skillunlock(int i) { skills().show_price(i); }

// ---- rewarded video ---------------------------------------------------------------------------

void CarSelectionScript::VideoButtonClicked() {
  auto& ads = eng().ads();
  if (!ads.rewarded_available()) return;
  if (video_plays_left(profile(eng().store()), eng().clock().now_ticks()) <= 0) return;
  ads.show_rewarded([alive = lifetime(), this](bool completed) {
    if (!alive.expired()) CompleteMethod(completed);
  });
  eng().log().write("Video first");
}

void CarSelectionScript::CompleteMethod(bool completed) {
  if (!completed) return;
  profile p(eng().store());
  // A video that closes after the day's last play was counted pays nothing.
  const uint64_t now = eng().clock().now_ticks();
  if (video_plays_left(p, now) <= 0) return;
  count_video_play(p, now);
  const int cash = saturating_add(p.get(keys::Cash), 500);
  p.set(keys::Cash, cash);
  show_cash(cash, true);
  eng().log().write("Video");
}

void CarSelectionScript::reflect(type_builder<CarSelectionScript>& b) {
  using T = CarSelectionScript;
  b.field("cashText", &T::cashText)
      .field("CashTextShop", &T::CashTextShop)
      .field("DiamondText", &T::DiamondText)
      .field("DiamondTextShop", &T::DiamondTextShop)
      .field("BuyButton", &T::BuyButton)
      .field("Locked", &T::Locked)
      .field("VehiclePriceText", &T::VehiclePriceText)
      .field("CoinImage", &T::CoinImage)
      .field("BuyDialog", &T::BuyDialog)
      .field("NotEnoughCashDialog", &T::NotEnoughCashDialog)
      .field("buyskillbtn", &T::buyskillbtn)
      .field("skillpricettext", &T::skillpricettext)
      .field("skillprice", &T::skillprice)
      .field("skilllocked", &T::skilllocked)
      .field("VideoButton", &T::VideoButton)
      .field("VideoBtnShop", &T::VideoBtnShop)
      .field("WolfPrices", &T::WolfPrices)
      .field("Wolf", &T::Wolf)
      .field("BtnHighLight", &T::BtnHighLight)
      .field("EnvLocked", &T::EnvLocked)
      .field("EnvHighLight", &T::EnvHighLight)
      .field("EnvPrices", &T::EnvPrices)
      .field("EnvBuy", &T::EnvBuy)
      .field("NotEnoughText", &T::NotEnoughText)
      .field("Can", &T::Can)
      .field("Loading", &T::Loading)
      .field("SelectButton", &T::SelectButton)
      .field("Equipped", &T::Equipped)
      .op("PlayerTextureBtnClicked", &T::PlayerTextureBtnClicked)
      .op("LeftButtonClicked", &T::LeftButtonClicked)
      .op("RightButtonClicked", &T::RightButtonClicked)
      .op("BuyButtonClicked", &T::BuyButtonClicked)
      .op("OkButtonNotEnoughCash", &T::OkButtonNotEnoughCash)
      .op("YesButtonClickedBuyDialog", &T::YesButtonClickedBuyDialog)
      .op("NoButtonClickedBuyDialog", &T::NoButtonClickedBuyDialog)
      .op("SelectButtonClicked", &T::SelectButtonClicked)
      .op("BackBtnClicked", &T::BackBtnClicked)
      .op("EnvSelectionClicked", &T::EnvSelectionClicked)
      .op("BuyEnvBtnClicked", &T::BuyEnvBtnClicked)
      .op("checkskillstatus", &T::checkskillstatus)
      .op("buyskillbtnclicked", &T::buyskillbtnclicked)
      .op("skillunlock", &T::skillunlock)
      .op("VideoButtonClicked", &T::VideoButtonClicked)
      .op("CompleteMethod", &T::CompleteMethod)
      .op("AdCall", &T::AdCall)
      .op("BusStatus", &T::BusStatus)
      .op("HideAllVehicles", &T::HideAllVehicles)
      .op("HideAllHighlight", &T::HideAllHighlight)
      .op("HideAllEnvHighlight", &T::HideAllEnvHighlight);
}

void CarSelectionScript::validate(CarSelectionScript& c, check_context& ctx) {
  if (c.WolfPrices.size() != 5 || c.Wolf.size() != 5 || c.BtnHighLight.size() != 5)
    ctx.fault(&c.object(), "five skins need five prices, models and highlights");
  if (c.EnvLocked.size() != c.EnvHighLight.size() || c.EnvPrices.size() != c.EnvLocked.size())
    ctx.fault(&c.object(), "each environment needs a lock, a highlight and a price");
  shop::check_skill_prices(ctx, c.object(), c.skillprice);
  for (scene_object* o : c.EnvLocked) check_lock_overlay(ctx, o, "environment");
  // The skin's lock is a badge beside its price: laid over a button it would hide the caption.
  if (c.Locked && c.Locked->parent() && c.Locked->parent()->get_component<button>())
    ctx.fault(c.Locked, "the skin lock lies over a button and its caption");
  if (!c.Equipped.empty() && c.Equipped.size() != 5)
    ctx.fault(&c.object(), "five skins need five equipped marks");
  ctx.want_buttons({{"CarSelectionScript.PlayerTextureBtnClicked", 1, 5},
                    {"CarSelectionScript.LeftButtonClicked"},
                    {"CarSelectionScript.RightButtonClicked"},
                    {"CarSelectionScript.BuyButtonClicked"},
                    {"CarSelectionScript.OkButtonNotEnoughCash"},
                    {"CarSelectionScript.YesButtonClickedBuyDialog"},
                    {"CarSelectionScript.NoButtonClickedBuyDialog"},
                    {"CarSelectionScript.SelectButtonClicked"},
                    {"CarSelectionScript.BackBtnClicked"},
                    {"CarSelectionScript.EnvSelectionClicked", 1, 3},
                    {"CarSelectionScript.BuyEnvBtnClicked", 1, 3},
                    {"CarSelectionScript.checkskillstatus", 0, 4},
                    {"CarSelectionScript.skillunlock", 0, 4},
                    {"CarSelectionScript.buyskillbtnclicked"},
                    {"CarSelectionScript.VideoButtonClicked"}});
}

}  // namespace prowl
