#pragma once
// The animal selection screen: browse, buy and choose one of five skins with cash; choose and buy
// environments and skills with diamonds; a rewarded video for cash; Select starts the game.
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/sequence.h"
#include "engine/ui.h"
#include "shop/shop_common.h"

namespace prowl {

class CarSelectionScript : public component {
 public:
  text_label* cashText = nullptr;
  text_label* CashTextShop = nullptr;
  text_label* DiamondText = nullptr;
  text_label* DiamondTextShop = nullptr;
  scene_object* BuyButton = nullptr;
  scene_object* Locked = nullptr;
  text_label* VehiclePriceText = nullptr;
  scene_object* CoinImage = nullptr;
  scene_object* BuyDialog = nullptr;
  scene_object* NotEnoughCashDialog = nullptr;
  scene_object* buyskillbtn = nullptr;
  text_label* skillpricettext = nullptr;
  std::vector<int> skillprice;             // diamond price of skill n at n-1
  std::vector<scene_object*> skilllocked;  // lock marker of skill n at n-1
  scene_object* VideoButton = nullptr;
  scene_object* VideoBtnShop = nullptr;
  std::vector<int> WolfPrices;              // cash price of skin n at n-1
  std::vector<scene_object*> Wolf;          // display model of skin n at n-1
  std::vector<scene_object*> BtnHighLight;  // texture-button highlight of skin n at n-1
  std::vector<scene_object*> EnvLocked;     // lock overlay of environment k at k-1
  // Highlight of environment k at k-1; its parent is the environment's button, with an animator.
  std::vector<scene_object*> EnvHighLight;
  std::vector<int> EnvPrices;  // diamond price of environment k at k-1
  // Buy button of environment k at k-1: only the next locked one shows, with its price.
  std::vector<scene_object*> EnvBuy;
  scene_object* NotEnoughText = nullptr;  // template of the not-enough message
  scene_object* Can = nullptr;            // copies of the message go under this canvas
  scene_object* Loading = nullptr;

  void PlayerTextureBtnClicked(int Val);
  void LeftButtonClicked();
  void RightButtonClicked();
  void BuyButtonClicked();
  void OkButtonNotEnoughCash();
  void YesButtonClickedBuyDialog();
  void NoButtonClickedBuyDialog();
  void SelectButtonClicked();
  void BackBtnClicked();
  void EnvSelectionClicked(int val);
  void BuyEnvBtnClicked(int val);
  void checkskillstatus(int val);
  void buyskillbtnclicked();
  void skillunlock(int i);
  void VideoButtonClicked();
  void CompleteMethod(bool completed);
  void AdCall();
  // Waits 4 seconds of game time, then loads the gameplay scene.
  sequence loadScene();
  void BusStatus(int busNumber);
  void HideAllVehicles();
  void HideAllHighlight();
  void HideAllEnvHighlight();

  void start() override;
  void update() override;

  static void reflect(type_builder<CarSelectionScript>& b);
  // Its own content check, run by `prowl check` on every loaded instance.
  static void validate(CarSelectionScript& self, check_context& ctx);

 private:
  bool owned(int bus) const;
  void show_owned();
  void show_locked(int busNumber);
  // Charges the skin on show and marks it owned; false (and the dialog) when cash is short.
  bool buy_current_skin(bool show_on_shop_label);
  void highlight_env(int k);
  void show_cash(int cash, bool both_labels);
  void show_diamonds(int d);
  void show_env_buy();
  shop::skill_panel skills() { return {buyskillbtn, skillpricettext, skillprice, skilllocked}; }

  int currentBus = 0;
  int currentMode = 0;
  int totalEnv = 0;
  int skilln = 0;
};

}  // namespace prowl
