#include "utilities/hfs_resource_fork.h"

#include "utilities/mac_os_roman.h"
#include "utilities/utf8_text.h"

#include <QByteArrayView>

#include <algorithm>
#include <limits>

namespace {

constexpr int64_t headerSize = 16;
constexpr int64_t typeListOffsetPosition = 24;
constexpr int64_t nameListOffsetPosition = 26;
constexpr int64_t typeEntrySize = 8;
constexpr int64_t referenceEntrySize = 12;

/// The fields of a reference-list entry that a lookup uses.
struct Resource {
    /// From the start of the name list; absent for a resource without a name.
    std::optional<int16_t> nameOffset;
    /// From the start of the data area.
    int32_t dataOffset;
};

/// The `length` bytes at `offset`; absent unless they lie wholly inside `bytes`, which a
/// negative offset or length never does. Every read of the fork goes through here.
/// Offsets come from 16- and 32-bit fields, so 64-bit sums of them cannot overflow.
std::optional<QByteArrayView> slice(QByteArrayView bytes, int64_t offset, int64_t length) {
    if (offset < 0 || length < 0 || offset > bytes.size() || length > bytes.size() - offset)
        return std::nullopt;
    return bytes.sliced(offset, length);
}

/// The big-endian unsigned integer that fills `field` (at most four bytes).
uint32_t bigEndian(QByteArrayView field) {
    uint32_t value = 0;
    for (char byte : field)
        value = (value << 8) | static_cast<unsigned char>(byte);
    return value;
}

std::optional<uint32_t> readUnsigned(QByteArrayView bytes, int64_t offset, int width) {
    const auto field = slice(bytes, offset, width);
    return field ? std::optional<uint32_t>(bigEndian(*field)) : std::nullopt;
}

std::optional<int16_t> readInt16(QByteArrayView bytes, int64_t offset) {
    const auto value = readUnsigned(bytes, offset, 2);
    return value ? std::optional<int16_t>(static_cast<int16_t>(*value)) : std::nullopt;
}

std::optional<int32_t> readInt32(QByteArrayView bytes, int64_t offset) {
    const auto value = readUnsigned(bytes, offset, 4);
    return value ? std::optional<int32_t>(static_cast<int32_t>(*value)) : std::nullopt;
}

/// `value` as the 16-bit field it is kept in; absent when it leaves that range.
std::optional<int16_t> narrow16(int64_t value) {
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return static_cast<int16_t>(value);
}

} // namespace

HfsResourceFork::HfsResourceFork(Loader loader) : m_loader(std::move(loader)) {
    const std::optional<QByteArray> fork = m_loader();
    if (!fork || fork->size() < headerSize)
        return;
    // The stored data size is never consulted: each data block carries its own length.
    m_header = Header{*readInt32(*fork, 0), *readInt32(*fork, 4), *readInt32(*fork, 12)};
}

std::optional<HfsResourceFork::ResourceMap>
HfsResourceFork::parseMap(const QByteArray &fork) const {
    const auto map = slice(fork, m_header->mapOffset, m_header->mapSize);
    if (!map)
        return std::nullopt;
    const auto typeListOffset = readInt16(*map, typeListOffsetPosition);
    const auto nameListOffset = readInt16(*map, nameListOffsetPosition);
    if (!typeListOffset || !nameListOffset)
        return std::nullopt;
    const auto typeList = slice(*map, *typeListOffset, *nameListOffset - *typeListOffset);
    if (!typeList)
        return std::nullopt;

    ResourceMap result{{}, *nameListOffset};
    const auto storedTypeCount = readInt16(*typeList, 0);
    if (!storedTypeCount)
        return std::nullopt;
    const auto typeCount = narrow16(int64_t{*storedTypeCount} + 1);
    if (!typeCount)
        return std::nullopt;
    for (int64_t i = 0; i < *typeCount; ++i) {
        const int64_t entry = 2 + typeEntrySize * i;
        const auto code = slice(*typeList, entry, 4);
        const auto storedCount = readInt16(*typeList, entry + 4);
        const auto storedOffset = readInt16(*typeList, entry + 6);
        if (!code || !storedCount || !storedOffset)
            return std::nullopt;
        const auto count = narrow16(int64_t{*storedCount} + 1);
        if (!count)
            return std::nullopt;
        result.types.push_back(
            ResourceType{utf8Text(*code), *count, int64_t{*typeListOffset} + *storedOffset});
    }
    // The name list is not walked: real forks may end it with padding that reads as a
    // length running past the map, and each name is found by its own offset anyway.
    return result;
}

std::optional<std::string> HfsResourceFork::nameAt(const QByteArray &fork,
                                                   int16_t nameOffset) const {
    const auto map = slice(fork, m_header->mapOffset, m_header->mapSize);
    if (!map)
        return std::nullopt;
    const int64_t start = m_map->nameListOffset + nameOffset;
    const auto length = readUnsigned(*map, start, 1);
    if (!length)
        return std::nullopt;
    const auto text = slice(*map, start + 1, *length);
    if (!text)
        return std::nullopt;
    return decodeMacOsRoman(*text);
}

std::vector<QByteArray> HfsResourceFork::resources(const std::string &type,
                                                   const std::optional<std::string> &name) {
    if (!m_header)
        return {};
    const std::optional<QByteArray> fork = m_loader();
    if (!fork || fork->size() < headerSize)
        return {};
    if (!m_map) {
        m_map = parseMap(*fork);
        if (!m_map)
            return {};
    }

    const auto &types = m_map->types;
    const auto found = std::find_if(types.begin(), types.end(),
                                    [&](const ResourceType &entry) { return entry.code == type; });
    if (found == types.end())
        return {};

    std::vector<Resource> matches;
    for (int64_t i = 0; i < found->count; ++i) {
        const int64_t start = int64_t{m_header->mapOffset} + found->offset + referenceEntrySize * i;
        const auto entry = slice(*fork, start, referenceEntrySize);
        if (!entry)
            return {};
        // The attributes byte (4) and the reserved handle (8-11) are not read.
        const auto nameOffset = static_cast<int16_t>(bigEndian(entry->sliced(2, 2)));
        const Resource resource{
            nameOffset < 0 ? std::nullopt : std::optional<int16_t>(nameOffset),
            static_cast<int32_t>(bigEndian(entry->sliced(5, 3))),
        };
        if (name && (!resource.nameOffset || nameAt(*fork, *resource.nameOffset) != name))
            continue;
        matches.push_back(resource);
    }

    std::vector<QByteArray> blocks;
    for (const Resource &resource : matches) {
        const int64_t start = int64_t{m_header->dataOffset} + resource.dataOffset;
        const auto length = readInt32(*fork, start);
        if (!length)
            return {};
        const auto data = slice(*fork, start + 4, *length);
        if (!data)
            return {};
        blocks.push_back(data->toByteArray());
    }
    return blocks;
}
