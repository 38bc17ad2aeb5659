#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "SoundIds.h"

// The named constants must follow the recipe file: a recipe moved to another index renames
// nothing in code, so the mapping is checked against the file itself.
TEST(SoundIdsTest, EveryRecipeIndexHasItsNameAndEveryNameItsRecipe) {
    std::ifstream in(std::string(ARENA_SOURCE_ASSETS) + "/Audio/sounds.json");
    ASSERT_TRUE(in) << "cannot read assets/Audio/sounds.json";
    const auto recipes = nlohmann::json::parse(in, nullptr, true, true);
    size_t indexed = 0;
    for (const auto& r : recipes.at("sounds")) {
        if (!r.contains("index")) continue;
        const auto index = r.at("index").get<size_t>();
        ASSERT_LT(index, sfx::kNames.size());
        EXPECT_EQ(sfx::kNames[index], r.at("name").get<std::string>()) << "index " << index;
        ++indexed;
    }
    EXPECT_EQ(indexed, sfx::kNames.size());
}

TEST(SoundIdsTest, ConstantsReadAsTheirRecipes) {
    EXPECT_EQ(sfx::kNames[sfx::CardChime], "card_chime");
    EXPECT_EQ(sfx::kNames[sfx::RefuseBuzz], "refuse_buzz");
    EXPECT_EQ(sfx::kNames[sfx::Chomp], "chomp");
}
