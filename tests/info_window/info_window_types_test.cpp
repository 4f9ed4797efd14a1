/*
 * Checks how raw numbers become file flags and date kinds, and the title that a date sheet shows
 * for each kind.
 */
#include "info_window/info_window_types.h"

#include <gtest/gtest.h>

TEST(InfoWindowEnums, RawValuesMapToCasesInOrderAndNothingOutside) {
    // The array position is the raw value, so 2 must give Locked; reordering the enum cases breaks
    // this.
    const FileFlag flags[] = {FileFlag::ExtensionHidden, FileFlag::NameLocked, FileFlag::Locked,
                              FileFlag::Invisible, FileFlag::Stationary};
    for (int raw = 0; raw < 5; ++raw)
        EXPECT_EQ(fileFlagFromRawValue(raw), flags[raw]) << raw;
    const TimestampType timestamps[] = {TimestampType::Creation, TimestampType::Modified,
                                        TimestampType::Accessed, TimestampType::LastBackup};
    for (int raw = 0; raw < 4; ++raw)
        EXPECT_EQ(timestampTypeFromRawValue(raw), timestamps[raw]) << raw;

    // 5 and 4 are the first numbers past the last case, so a bound that is off by one fails here.
    for (int raw : {5, -1, 100})
        EXPECT_EQ(fileFlagFromRawValue(raw), std::nullopt) << raw;
    for (int raw : {4, -1, 100})
        EXPECT_EQ(timestampTypeFromRawValue(raw), std::nullopt) << raw;
}

TEST(InfoWindowEnums, DateSheetTitlesNameTheDate) {
    EXPECT_EQ(timestampSheetTitle(TimestampType::Creation), "Creation Date");
    EXPECT_EQ(timestampSheetTitle(TimestampType::Modified), "Last Modified Date");
    EXPECT_EQ(timestampSheetTitle(TimestampType::Accessed), "Last Accessed Date");
    EXPECT_EQ(timestampSheetTitle(TimestampType::LastBackup), "Last Backup Date");
}
