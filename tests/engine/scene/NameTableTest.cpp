/*
 * Checks that a NameTable gives one id to each distinct text, returns that id however many others
 * were interned since, and can be searched without growing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/NameTable.h"

using namespace engine;

namespace {

TEST(NameTableTest, EachTextHasOneIdWhateverWasInternedBetween) {
    NameTable table;
    // Two texts differ from "Enemy" only by a trailing space or by case, and the empty text must
    // get an id of its own too.
    const std::vector<std::string> texts{"Enemy", "Bullet", "Friend", "Enemy ", "enemy", "", "Untagged"};
    std::vector<uint32_t> ids;
    for (const std::string& t : texts) ids.push_back(table.Intern(t));
    // Again in reverse, past the few remembered as recent, then the first once more.
    for (size_t i = texts.size(); i-- > 0;) EXPECT_EQ(table.Intern(texts[i]), ids[i]) << texts[i];
    EXPECT_EQ(table.Intern(texts[0]), ids[0]);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(table.Text(ids[i]), texts[i]);
        EXPECT_EQ(table.Find(texts[i]), ids[i]);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]) << texts[i] << " / " << texts[j];
    }
    // Interned 7 + 7 + 1 = 15 times in all, yet each text is counted once.
    EXPECT_EQ(table.size(), texts.size());
}

TEST(NameTableTest, FindingAnUnknownTextAddsNothing) {
    NameTable table;
    table.Intern("Player");
    EXPECT_EQ(table.Find("House"), NameTable::kNone);
    EXPECT_EQ(table.size(), 1u);
}

}  // namespace
