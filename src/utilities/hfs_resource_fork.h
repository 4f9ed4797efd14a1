#pragma once

// Reader of a classic Mac OS resource fork, as the platform keeps it in a file's
// "com.apple.ResourceFork" extended attribute. It only reads.

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// Gives the data of the resources of one four-character type, optionally of one name.
/// Every malformed or out-of-range part of the fork that a lookup reads makes it answer
/// an empty list, except a name: a resource whose name cannot be read counts as one
/// without a name. Nothing is logged or thrown. Used by one thread at a time.
class HfsResourceFork {
public:
    /// Answers the whole fork, read afresh; absent when the attribute is gone.
    using Loader = std::function<std::optional<QByteArray>()>;

    /// Calls the loader once and reads the header from its bytes.
    explicit HfsResourceFork(Loader loader);

    /// The data blocks (length prefixes removed) of the resources whose type code is
    /// `type` and, when `name` is given, whose name is exactly `name`, in reference-list
    /// order. The type list is parsed on the first successful lookup and kept; the
    /// references, names and data always come from the fork the loader answers now.
    std::vector<QByteArray> resources(const std::string &type,
                                      const std::optional<std::string> &name = std::nullopt);

private:
    struct Header {
        int32_t dataOffset;
        int32_t mapOffset;
        int32_t mapSize;
    };

    struct ResourceType {
        /// Absent when the four bytes are not UTF-8 text; such a type matches nothing.
        std::optional<std::string> code;
        int16_t count;
        /// Of the reference list, from the start of the map.
        int64_t offset;
    };

    struct ResourceMap {
        std::vector<ResourceType> types;
        /// From the start of the map.
        int64_t nameListOffset;
    };

    std::optional<ResourceMap> parseMap(const QByteArray &fork) const;
    /// The UTF-8 text of the name `nameOffset` bytes into the name list; absent when it
    /// does not lie wholly inside the map.
    std::optional<std::string> nameAt(const QByteArray &fork, int16_t nameOffset) const;

    Loader m_loader;
    /// Absent when the fork was shorter than its header when the reader was made.
    std::optional<Header> m_header;
    std::optional<ResourceMap> m_map;
};
