#pragma once
#include <string>
#include <string_view>

namespace prowl {

// Package identifiers used in store links; settings, not code.
struct store_identity {
  std::string package_id = "com.tovrasund.prowl";
  std::string cross_promo_package_id = "com.tovrasund.prowl.safari";
  // The maker's other games, which the menu's More games and the house ad's banner open.
  std::string more_games_url = "market://search?q=pub:Tovrasund";
};

class link_opener {
 public:
  virtual ~link_opener() = default;
  // False when nothing could be opened (no opener here, or the link was refused).
  virtual bool open(std::string_view url) = 0;
};

}  // namespace prowl
