// `prowl check` on the models the content names: the shipped content is sound, and a small
// fixture shows each fault on its own line naming where the model is named.
#include "app/check_models.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace prowl::testing {
namespace {

const std::filesystem::path content = PROWL_SOURCE_CONTENT;

// Each fault becomes a failure of its own, so one run lists every bad model name in the content.
TEST(CheckModels, ShippedContentNamesOnlyModelsThatLoadWithTheirAnimations) {
  std::vector<std::string> faults;
  check_models(content, faults);
  for (const auto& f : faults) ADD_FAILURE() << f;
}

// The real cheetah model is copied in so that Body's model loads and only its animation can be at
// fault. The clip "walk|gallop" names two animations, and the fault has to name just the missing
// one, gallop.
TEST(CheckModels, MissingModelsAndAnimationsAreNamedWithTheObject) {
  auto dir = std::filesystem::path(::testing::TempDir()) / "prowl-check-models";
  // Clears what an earlier run may have left, since a failed ASSERT below returns before the final
  // clean-up.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "prefabs");
  std::filesystem::create_directories(dir / "models");
  std::filesystem::copy_file(content / "models" / "cheetah.glb", dir / "models" / "cheetah.glb");
  std::ofstream(dir / "prefabs" / "herd.json") << R"({"root": {"name": "Herd",
    "components": [{"type": "Animator", "clips": [
      {"name": "Moving", "animation": "walk|gallop"}, {"name": "Dead", "animation": "death"}]}],
    "children": [{"name": "Body", "components": [{"type": "Visual", "model": "cheetah"}]},
                 {"name": "Ghost", "components": [{"type": "Visual", "model": "unicorn"}]}]}})";
  std::vector<std::string> faults;
  check_models(dir, faults);
  // Exactly two faults also means that walk and death were found and raised nothing. Stopping here
  // on another count keeps the indexing below within the vector.
  ASSERT_EQ(faults.size(), 2U);
  EXPECT_NE(faults[0].find("prefabs/herd.json: /Herd/Body: model 'cheetah' has no animation "
                           "'gallop'"),
            std::string::npos)
      << faults[0];
  EXPECT_NE(faults[1].find("prefabs/herd.json: /Herd/Ghost: model 'unicorn' does not load"),
            std::string::npos)
      << faults[1];
  EXPECT_NE(faults[1].find("unicorn.glb"), std::string::npos) << faults[1];
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace prowl::testing
