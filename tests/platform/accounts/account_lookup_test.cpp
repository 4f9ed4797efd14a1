/*
 * Drives textWithGrowingBuffer with a fake lookup instead of the real account database. The lookup
 * answers ERANGE until the buffer it is given is large enough, then yields text, no entry or an
 * error. Both the returned text and the largest buffer offered are checked, so growth must stop at
 * accountBufferLimit.
 */
#include "platform/accounts/account_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

using platform::accountBufferLimit;
using platform::textWithGrowingBuffer;

TEST(AccountLookup, BufferGrowsAsTheEntryNeedsAndNoFurther) {
    struct Case {
        const char *what;
        size_t needed; // bytes the entry takes; 0 for a lookup that always says ERANGE
        int failure;   // the lookup's result once the buffer is large enough
        bool found;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"fits at once", 10, 0, true, "entry"},
        {"needs a grown buffer", 5000, 0, true, "entry"},
        {"needs the largest buffer", accountBufferLimit, 0, true, "entry"},
        {"too large for any buffer", accountBufferLimit + 1, 0, true, std::nullopt},
        {"always too small", 0, 0, true, std::nullopt},
        {"no such entry", 10, 0, false, std::nullopt},
        {"lookup fails", 10, EIO, false, std::nullopt},
    };
    for (const Case &c : cases) {
        size_t largest = 0;
        const auto text = textWithGrowingBuffer([&](char *buffer, size_t size, int &error) {
            largest = std::max(largest, size);
            // With needed at accountBufferLimit + 1 no permitted size gets past this, so the
            // helper has to give up with nullopt.
            if (c.needed == 0 || size < c.needed) {
                error = ERANGE;
                return static_cast<const char *>(nullptr);
            }
            error = c.failure;
            // Fits in the buffer: the smallest non-zero need is 10 bytes, and this writes 6 with
            // the terminator.
            std::strcpy(buffer, "entry");
            return c.found ? static_cast<const char *>(buffer) : nullptr;
        });
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_LE(largest, accountBufferLimit) << c.what;
    }
}
