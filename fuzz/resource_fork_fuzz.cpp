// Feeds arbitrary bytes to the resource-fork reader as a fork that changes between
// reads: the constructor and the first lookup see the input, later lookups a copy with
// its first half cut, so a kept map meets a shorter fork.

#include "utilities/hfs_resource_fork.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray whole(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QByteArray shorter = whole.left(whole.size() / 2);
    int reads = 0;
    HfsResourceFork fork(
        [&]() -> std::optional<QByteArray> { return reads++ < 2 ? whole : shorter; });
    for (const char *type : {"vers", "CEKI", "TEXT", "STR "}) {
        fork.resources(type);
        fork.resources(type, std::string());
        fork.resources(type, std::string("Readme"));
    }
    return 0;
}
