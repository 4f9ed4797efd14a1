/*
 * Checks that emptyToNil maps only zero-length text to nullopt; a space or a lone NUL byte stays
 * text.
 */
#include "utilities/optional_text.h"

#include <gtest/gtest.h>

namespace {

TEST(EmptyToNil, OnlyTheEmptyTextBecomesNil) {
    EXPECT_EQ(emptyToNil(""), std::nullopt);
    EXPECT_EQ(emptyToNil(" "), " ");
    EXPECT_EQ(emptyToNil(std::string("\0", 1)), std::string("\0", 1));
    EXPECT_EQ(emptyToNil("text"), "text");
}

} // namespace
