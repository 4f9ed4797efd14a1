// Bytes as the Finder's synced preferences and as any property list: parsed, bounded
// and walked the way the readers do.

#include "platform/diagnostics/log.h"
#include "platform/plist/property_list.h"
#include "utilities/finder_labels.h"

#include <spdlog/sinks/null_sink.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

void walk(const platform::PropertyListValue &value) {
    (void)value.string();
    (void)value.integer();
    if (value.isDictionary()) {
        for (const char *key : {"n", "l", "values"})
            if (std::optional<platform::PropertyListValue> item = value.value(key))
                walk(*item);
    }
    if (std::optional<std::vector<platform::PropertyListValue>> items = value.array())
        for (const auto &item : *items)
            walk(item);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Debug logging on, so that the printed entries are formatted too.
    platform::log::enable(
        {{std::make_shared<spdlog::sinks::null_sink_mt>(), platform::log::Severity::Verbose}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    (void)syncedPreferencesTags(bytes);
    if (std::optional<platform::PropertyList> list = platform::PropertyList::parse(bytes))
        walk(list->root());
    return 0;
}
