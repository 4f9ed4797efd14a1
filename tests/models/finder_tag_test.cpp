/*
 * Checks that two FinderTags are equal only when both text and colour match, where colours match
 * by hex alone, and that the hash agrees with this.
 */
#include "models/finder_tag.h"

#include <gtest/gtest.h>

#include <functional>
#include <unordered_set>

namespace {

const Color blue{"#007AFF", "Blue"};

TEST(FinderTagTest, ColourTakesPartInEquality) {
    const FinderTag coloured{"Work", blue};
    const FinderTag plain{"Work", std::nullopt};

    EXPECT_NE(coloured, plain);
    EXPECT_EQ(plain, (FinderTag{"Work", std::nullopt}));
    EXPECT_NE(coloured, (FinderTag{"Home", blue}));
}

TEST(FinderTagTest, TagsWithColoursOfEqualHexAreOneSetMember) {
    const FinderTag tag{"Work", blue};
    const FinderTag renamedColour{"Work", Color{"#007AFF", "Azure"}};
    EXPECT_EQ(tag, renamedColour);
    EXPECT_EQ(std::hash<FinderTag>{}(tag), std::hash<FinderTag>{}(renamedColour));

    // The first two tags collapse into one member and the colourless one stays separate, hence 2;
    // a hash that took in the colour's name could keep the first two apart.
    const std::unordered_set<FinderTag> tags{tag, renamedColour, {"Work", std::nullopt}};
    EXPECT_EQ(tags.size(), 2u);
    EXPECT_TRUE(tags.contains({"Work", std::nullopt}));
}

} // namespace
