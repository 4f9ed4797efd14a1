// Feeds arbitrary bytes to the readers of a file's Finder attributes: the comment and
// tag-list property lists, the KDE tag text and the Finder information fields.

#include "platform/fs/finder_info.h"
#include "platform/fs/tag_names.h"
#include "utilities/finder_comment.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    if (const auto comment = finderCommentText(bytes))
        (void)comment->size();
    for (const std::string &name : platform::finderTagListNames(bytes))
        (void)name.size();
    (void)platform::xdgTagNames(bytes);

    const QByteArray info(bytes.data(), static_cast<qsizetype>(bytes.size()));
    (void)platform::finder_info::typeCode(info);
    (void)platform::finder_info::creatorCode(info);
    (void)platform::finder_info::hasFlag(info, platform::finder_info::isStationeryFlag);
    (void)platform::finder_info::hasFlag(info, platform::finder_info::hasHiddenExtensionFlag);
    return 0;
}
