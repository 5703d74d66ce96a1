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
  text_label* cashText = nullptr;               // cash on this screen
  text_label* CashTextShop = nullptr;           // cash on the shop panel
  text_label* DiamondText = nullptr;            // diamonds on this screen
  text_label* DiamondTextShop = nullptr;        // diamonds on the shop panel
  scene_object* BuyButton = nullptr;            // buys the skin on show
  scene_object* Locked = nullptr;               // the lock badge of the skin on show
  text_label* VehiclePriceText = nullptr;       // the cash price of the skin on show
  scene_object* CoinImage = nullptr;            // the cash icon beside the price
  scene_object* BuyDialog = nullptr;            // "buy this skin?" with Yes and No
  scene_object* NotEnoughCashDialog = nullptr;  // cash short of a skin's price
  scene_object* buyskillbtn = nullptr;          // buys the skill chosen on the skill panel
  text_label* skillpricettext = nullptr;        // its diamond price
  std::vector<int> skillprice;                  // diamond price of skill n at n-1
  std::vector<scene_object*> skilllocked;       // lock marker of skill n at n-1
  scene_object* VideoButton = nullptr;          // a rewarded video on this screen, shown when ready
  scene_object* VideoBtnShop = nullptr;         // the same on the shop panel
  std::vector<int> WolfPrices;                  // cash price of skin n at n-1
  std::vector<scene_object*> Wolf;              // display model of skin n at n-1
  std::vector<scene_object*> BtnHighLight;      // texture-button highlight of skin n at n-1
  std::vector<scene_object*> EnvLocked;         // lock overlay of environment k at k-1
  // Highlight of environment k at k-1; its parent is the environment's button, with an animator.
  std::vector<scene_object*> EnvHighLight;
  std::vector<int> EnvPrices;  // diamond price of environment k at k-1
  // Buy button of environment k at k-1: only the next locked one shows, with its price.
  std::vector<scene_object*> EnvBuy;
  scene_object* NotEnoughText = nullptr;  // template of the not-enough message
  scene_object* Can = nullptr;            // copies of the message go under this canvas
  scene_object* Loading = nullptr;        // shown while the gameplay scene loads
  scene_object* SelectButton = nullptr;   // wears the skin on show; hidden while it is locked
  std::vector<scene_object*> Equipped;    // the mark of the worn skin n at n-1, on its button

  void PlayerTextureBtnClicked(int Val);  // shows skin Val (1 to 5) and whether it is owned
  void LeftButtonClicked();               // the previous skin, round from 1 to 5
  void RightButtonClicked();              // the next skin, round from 5 to 1
  void BuyButtonClicked();                // buys the skin on show with cash
  void OkButtonNotEnoughCash();           // closes the not-enough-cash dialog
  void YesButtonClickedBuyDialog();       // confirms buying the skin on show
  void NoButtonClickedBuyDialog();        // cancels it
  void SelectButtonClicked();             // plays with the skin on show, or buys it if locked
  void BackBtnClicked();                  // back to the stored skin
  void EnvSelectionClicked(int val);      // chooses environment val when unlocked
  void BuyEnvBtnClicked(int val);         // unlocks the next environment at val's price
  void checkskillstatus(int val);         // chooses skill val+1 on the skill panel
  void buyskillbtnclicked();              // buys the chosen skill with diamonds
  void skillunlock(int i);                // shows the price of skill i+1
  void VideoButtonClicked();              // a rewarded video for cash
  void CompleteMethod(bool completed);    // the video closed: watched to the end pays cash
  void AdCall();                          // an interstitial ad when one is ready
  // Waits 4 seconds of game time, then loads the gameplay scene.
  sequence loadScene();
  void BusStatus(int busNumber);  // shows whether skin busNumber is owned and which is worn
  void HideAllVehicles();         // hides every skin's model
  void HideAllHighlight();        // clears every skin button's highlight
  void HideAllEnvHighlight();     // clears every environment's highlight

  void start() override;
  void update() override;

  static void reflect(type_builder<CarSelectionScript>& b);
  // Its own content check, run by `prowl check` on every loaded instance.
  static void validate(CarSelectionScript& self, check_context& ctx);

 private:
  bool owned(int bus) const;
  void show_owned();
  void show_locked(int busNumber);
  void show_skin(int bus);  // puts skin `bus` on show: model, highlight, price and lock
  void show_equipped();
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
