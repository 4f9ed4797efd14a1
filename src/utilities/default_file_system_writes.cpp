#include "utilities/default_file_system.h"

#include "platform/fs/hidden_list.h"
#include "platform/fs/item_mode.h"
#include "platform/fs/item_times.h"
#include "platform/fs/path_parts.h"
#include "platform/plist/property_list.h"
#include "utilities/attribute_views.h"
#include "utilities/extended_attributes.h"
#include "utilities/mutable_basic_attributes.h"

#include <optional>
#include <vector>

namespace {

using BasicValue = MutableBasicAttributes::Value;
using Date = platform::Date;
using BasicFailures = std::vector<BasicAttributesNotWritten::Failure>;

platform::Error dateRefusal(int errorNumber) {
    return platform::Error(
        platform::NSPOSIXErrorDomain, errorNumber,
        {{platform::NSLocalizedDescriptionKey, "the file system cannot store that date"}});
}

[[noreturn]] void refuseEverySetValue(const MutableBasicAttributes &values,
                                      const platform::Error &error) {
    BasicFailures failures;
    for (BasicValue value : {BasicValue::LastModifiedDate, BasicValue::LastAccessedDate,
                             BasicValue::Invisible, BasicValue::CreationDate})
        if (values.wasSet(value))
            failures.push_back({value, error});
    throw BasicAttributesNotWritten(std::move(failures));
}

// Linux offers no call that sets a birth time, so only the current one passes; without
// a birth time the view shows a stand-in date, and that one passes as unchanged.
bool creationDateHolds(const DefaultFileSystem &fileSystem, const Path &path, Date date) {
    if (const std::optional<platform::Date> born = platform::birthTime(path.fsPath()))
        return *born == date;
    const auto shown = fileSystem.basicAttributes(path);
    return shown && shown->creationDate() == date;
}

} // namespace

// Only the values set on the copy are written: a date the user left alone keeps what the
// disk holds when the update runs (another program may have written the file since), and
// an unedited hidden flag leaves the folder's list alone. The dates are written to the
// item itself, a link included: the basic view of a link shows the link's own dates, so
// following it would stamp them onto its target. The hidden flag is the link's own entry
// in its folder. The list is checked before anything is written, so a list that is
// refused changes nothing; after that each value is written on its own, and the values
// that did not reach the disk are named, each with its reason.
void DefaultFileSystem::updateBasicAttributes(const Path &path,
                                              const BasicAttributeView &values) const {
    const auto *edited = dynamic_cast<const MutableBasicAttributes *>(&values);
    if (!edited || !edited->hasChanges())
        return;
    const std::string file = path.fsPath();
    std::optional<platform::hidden_list::ListEdit> listing;
    if (edited->wasSet(BasicValue::Invisible)) {
        // A dot-name is hidden by its name alone, so it is never added to the list;
        // making it visible only removes a listing of it, and the name still hides it.
        const platform::PathParts location = platform::splitPath(file);
        if (!(location.name.starts_with('.') && edited->isInvisible())) {
            try {
                listing = platform::hidden_list::prepareListing(location.folder, location.name,
                                                                edited->isInvisible());
            } catch (const platform::Error &error) {
                refuseEverySetValue(*edited, error);
            }
        }
    }

    BasicFailures failures;
    const auto ifSet = [&](BasicValue value, Date date) {
        return edited->wasSet(value) ? std::make_optional(date) : std::nullopt;
    };
    try {
        const platform::ItemTimesRefusal refusal = platform::setItemTimes(
            file, ifSet(BasicValue::LastAccessedDate, edited->lastAccessedDate()),
            ifSet(BasicValue::LastModifiedDate, edited->lastModifiedDate()));
        if (refusal.modified)
            failures.push_back({BasicValue::LastModifiedDate, dateRefusal(refusal.modified)});
        if (refusal.accessed)
            failures.push_back({BasicValue::LastAccessedDate, dateRefusal(refusal.accessed)});
    } catch (const platform::Error &error) {
        for (BasicValue value : {BasicValue::LastModifiedDate, BasicValue::LastAccessedDate})
            if (edited->wasSet(value))
                failures.push_back({value, error});
    }
    if (listing) {
        try {
            listing->apply();
        } catch (const platform::Error &error) {
            failures.push_back({BasicValue::Invisible, error});
        }
    }
    if (edited->wasSet(BasicValue::CreationDate)) {
        try {
            if (!creationDateHolds(*this, path, edited->creationDate()))
                failures.push_back({BasicValue::CreationDate, platform::Error::notSupported()});
        } catch (const platform::Error &error) {
            failures.push_back({BasicValue::CreationDate, error});
        }
    }
    if (!failures.empty())
        throw BasicAttributesNotWritten(std::move(failures));
}

// Only the six read and write bits are the view's; the others (execute, set-id, sticky)
// stay as they are. A link takes only the mode it already has (platform::setModeBits).
void DefaultFileSystem::updatePosixAttributes(const Path &path,
                                              const PosixFileAttributeView &values) const {
    platform::setModeBits(path.fsPath(), static_cast<std::uint32_t>(values.permissions().mask()),
                          static_cast<std::uint32_t>(FilePermissions::allBits));
}

void DefaultFileSystem::updateFinderAttributes(const Path &path,
                                               const AppleAttributeView &values) const {
    std::optional<std::string> comment = values.comments();
    if (!comment) {
        removeExtendedAttribute(path.url, FinderCommentPropertyName);
        return;
    }
    // libplist truncates at a NUL and gives nothing when it cannot serialise, so the
    // bytes are read back before they replace a comment the file may already hold.
    std::string bytes = platform::PropertyList::binaryOfString(*comment);
    auto parsed = platform::PropertyList::parse(bytes);
    if (!parsed || parsed->root().string() != *comment)
        throw platform::Error::invalidArgument();
    setExtendedAttribute(path.url, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                         FinderCommentPropertyName);
}
