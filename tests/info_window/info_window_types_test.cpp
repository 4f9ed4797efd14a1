/*
 * Checks that raw numbers map to flags and date kinds in a fixed order, that numbers outside the
 * range give nothing, and that each date kind has its sheet title.
 */
#include "info_window/date_sheet_title.h"
#include "info_window/info_window_types.h"

#include <gtest/gtest.h>

TEST(InfoWindowEnums, RawValuesMapToCasesInOrderAndNothingOutside) {
    const FileFlag flags[] = {FileFlag::ExtensionHidden, FileFlag::NameLocked, FileFlag::Locked,
                              FileFlag::Invisible, FileFlag::Stationary};
    for (int raw = 0; raw < 5; ++raw)
        EXPECT_EQ(fileFlagFromRawValue(raw), flags[raw]) << raw;
    const TimestampType timestamps[] = {TimestampType::Creation, TimestampType::Modified,
                                        TimestampType::Accessed, TimestampType::LastBackup};
    for (int raw = 0; raw < 4; ++raw)
        EXPECT_EQ(timestampTypeFromRawValue(raw), timestamps[raw]) << raw;

    // Five flags make 0 to 4 valid, so 5 is the first number past the end; with four date kinds
    // that is 4. Both ends are tried, as a negative number must not become a case either.
    for (int raw : {5, -1, 100})
        EXPECT_EQ(fileFlagFromRawValue(raw), std::nullopt) << raw;
    for (int raw : {4, -1, 100})
        EXPECT_EQ(timestampTypeFromRawValue(raw), std::nullopt) << raw;
}

TEST(InfoWindowEnums, DateSheetTitlesNameTheDate) {
    EXPECT_EQ(dateSheetTitle(TimestampType::Creation), QStringLiteral("Creation Date"));
    EXPECT_EQ(dateSheetTitle(TimestampType::Modified), QStringLiteral("Last Modified Date"));
    EXPECT_EQ(dateSheetTitle(TimestampType::Accessed), QStringLiteral("Last Accessed Date"));
    EXPECT_EQ(dateSheetTitle(TimestampType::LastBackup), QStringLiteral("Last Backup Date"));
}
