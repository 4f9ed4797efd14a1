#include "info_window/editable_attributes.h"

#include <algorithm>
#include <array>

namespace {

using Step = WriteStep;
using Value = EditableValue;
using Field = InfoWindowEditableField;

constexpr std::array<EditableAttribute, 19> attributes{{
    {Value::Created,
     "the creation date",
     Step::DatesAndHiddenFlag,
     {},
     TimestampType::Creation,
     {}},
    {Value::Modified,
     "the modification date",
     Step::DatesAndHiddenFlag,
     {},
     TimestampType::Modified,
     {}},
    {Value::Accessed, "the access date", Step::DatesAndHiddenFlag, {}, TimestampType::Accessed, {}},
    {Value::Invisible, "the hidden flag", Step::DatesAndHiddenFlag, FileFlag::Invisible, {}, {}},
    {Value::Access, "the access rights", Step::AccessRights, {}, {}, {}},
    {Value::FinderComment, "the Finder comment", Step::FinderComment, {}, {}, Field::Comments},
    {Value::Name, "the name", Step::Rename, {}, {}, Field::FileName},
    {Value::ExtensionHidden,
     "the extension-hidden flag",
     Step::None,
     FileFlag::ExtensionHidden,
     {},
     {}},
    {Value::NameLocked, "the name-locked flag", Step::None, FileFlag::NameLocked, {}, {}},
    {Value::Locked, "the locked flag", Step::None, FileFlag::Locked, {}, {}},
    {Value::Stationary, "the stationery flag", Step::None, FileFlag::Stationary, {}, {}},
    {Value::Icon, "the icon", Step::None, {}, {}, {}},
    {Value::Tags, "the tags", Step::None, {}, {}, {}},
    {Value::Creator, "the creator code", Step::None, {}, {}, Field::CreatorCode},
    {Value::Type, "the type code", Step::None, {}, {}, Field::TypeCode},
    {Value::LastBackup, "the last backup date", Step::None, {}, TimestampType::LastBackup, {}},
    {Value::AttachedComment, "the attached comment", Step::None, {}, {}, {}},
    {Value::Owner, "the owner", Step::None, {}, {}, {}},
    {Value::Group, "the group", Step::None, {}, {}, {}},
}};

template <class Matches> const EditableAttribute &find(Matches matches) {
    // Every value, flag, date kind and field has its row, so the search always ends on one.
    return *std::find_if(attributes.begin(), attributes.end(), matches);
}

} // namespace

std::span<const EditableAttribute> editableAttributes() {
    return attributes;
}

const EditableAttribute &editableAttribute(EditableValue value) {
    return find([value](const EditableAttribute &row) { return row.value == value; });
}

EditableValue editableValue(FileFlag flag) {
    return find([flag](const EditableAttribute &row) { return row.flag == flag; }).value;
}

EditableValue editableValue(TimestampType type) {
    return find([type](const EditableAttribute &row) { return row.date == type; }).value;
}

EditableValue editableValue(InfoWindowEditableField field) {
    return find([field](const EditableAttribute &row) { return row.field == field; }).value;
}
