#include "utilities/default_file_system.h"

#include "platform/fs/hidden_list.h"
#include "platform/fs/item_mode.h"
#include "platform/fs/item_times.h"
#include "platform/fs/path_parts.h"
#include "platform/plist/property_list.h"
#include "utilities/attribute_views.h"
#include "utilities/extended_attributes.h"
#include "utilities/mutable_basic_attributes.h"

// The dates are written to the item itself, a link included: the basic view of a link
// shows the link's own dates, so following it would stamp the link's dates onto its
// target. The hidden flag is the link's own entry in its folder. The list is read and
// checked before anything is written, so a list that is refused changes nothing.
void DefaultFileSystem::updateBasicAttributes(const Path &path,
                                              const BasicAttributeView &values) const {
    const auto *edited = dynamic_cast<const MutableBasicAttributes *>(&values);
    if (!edited || !edited->hasChanges())
        return;
    const std::string file = path.fsPath();

    // A dot-name is hidden by its name alone, so it is never added to the list; making
    // it visible only removes a listing of it, and the name still hides it.
    const platform::PathParts location = platform::splitPath(file);
    const bool hiddenByName = location.name.starts_with('.');
    std::optional<platform::hidden_list::ListEdit> listing;
    if (!(hiddenByName && edited->isInvisible()))
        listing = platform::hidden_list::prepareListing(location.folder, location.name,
                                                        edited->isInvisible());

    platform::setItemTimes(file, edited->lastAccessedDate(), edited->lastModifiedDate());
    if (listing)
        listing->apply();

    // Linux offers no call that sets a birth time, so only the current one passes.
    if (const std::optional<platform::Date> born = platform::birthTime(file)) {
        if (*born != edited->creationDate())
            throw platform::Error::notSupported();
        return;
    }
    // Without a birth time the view shows a stand-in date; that one passes as unchanged.
    auto shown = basicAttributes(path);
    if (!shown || shown->creationDate() != edited->creationDate())
        throw platform::Error::notSupported();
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
