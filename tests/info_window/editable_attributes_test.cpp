#include "info_window/editable_attributes.h"

#include <gtest/gtest.h>

#include <set>

// The lookups search the table and take the row they find: a value, flag, date kind or
// field without its row would read past the table's end.
TEST(EditableAttributesTest, EveryValueHasOneRowAndEveryControlLeadsToItsOwn) {
    std::set<EditableValue> values;
    for (const EditableAttribute &row : editableAttributes()) {
        EXPECT_TRUE(values.insert(row.value).second) << row.text << " has two rows";
        EXPECT_EQ(&editableAttribute(row.value), &row) << row.text;
        EXPECT_FALSE(row.text.empty());
    }
    EXPECT_EQ(values.size(), static_cast<size_t>(EditableValue::AttachedComment) + 1);

    for (int raw = 0; raw <= static_cast<int>(FileFlag::Stationary); ++raw) {
        const FileFlag flag = static_cast<FileFlag>(raw);
        EXPECT_EQ(editableAttribute(editableValue(flag)).flag, flag) << raw;
    }
    for (int raw = 0; raw <= static_cast<int>(TimestampType::LastBackup); ++raw) {
        const TimestampType type = static_cast<TimestampType>(raw);
        EXPECT_EQ(editableAttribute(editableValue(type)).date, type) << raw;
    }
    for (const InfoWindowEditableField field :
         {InfoWindowEditableField::FileName, InfoWindowEditableField::Comments,
          InfoWindowEditableField::CreatorCode, InfoWindowEditableField::TypeCode})
        EXPECT_EQ(editableAttribute(editableValue(field)).field, field) << caseName(field);
}
