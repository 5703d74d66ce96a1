#pragma once
// A loading overlay: five texts one second apart over a filling bar, then it hides itself.
// It loads nothing; it covers the scene for five seconds.
#include "engine/component.h"
#include "engine/registry.h"
#include "engine/sequence.h"

namespace prowl {

class LoadingScript : public component {
 public:
  scene_object* LoadingText = nullptr;  // carries the label of the texts
  // The bar image is on child 0 of this object's child 0.

  void start() override;
  void update() override;

  void LT();  // the loading texts, one after another

  static void reflect(type_builder<LoadingScript>& b);

 private:
  sequence texts();

  bool isloading = false;
};

}  // namespace prowl
