#pragma once

// Writes small classic resource forks for tests and fuzz seeds. Layout: the 16-byte
// header, the data area right after it, then the map (24 unread bytes, the type-list
// and name-list offsets, the type list, every reference list, the name list).

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace resource_fork_writer {

struct Resource {
    QByteArray data;
    /// Raw Mac OS Roman bytes; none stores the name offset -1.
    std::optional<QByteArray> name = std::nullopt;
    uint8_t attributes = 0;
    int16_t id = 128;
};

struct Type {
    /// The four code bytes as stored.
    QByteArray code;
    std::vector<Resource> resources;
};

/// The fork and the fork offsets of its parts, for tests that damage one field.
struct Fork {
    QByteArray bytes;
    int mapOffset = 0;
    int typeList = 0;
    int nameList = 0;
    /// One per type, in order.
    std::vector<int> typeEntries;
    /// The first reference entry of each type.
    std::vector<int> referenceLists;
    /// The length field of each data block, in type and reference order.
    std::vector<int> dataBlocks;
    /// The length byte of each name, in type and reference order.
    std::vector<int> names;
};

inline void putBigEndian(QByteArray &bytes, int offset, uint32_t value, int width) {
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        bytes[offset + i] = static_cast<char>(value & 0xFF);
}

inline void appendBigEndian(QByteArray &bytes, uint32_t value, int width) {
    bytes.append(width, '\0');
    putBigEndian(bytes, static_cast<int>(bytes.size()) - width, value, width);
}

inline Fork write(const std::vector<Type> &types) {
    constexpr int headerSize = 16;
    constexpr int typeListOffset = 28;
    Fork fork;
    QByteArray data;
    QByteArray references;
    QByteArray names;
    QByteArray typeList;
    const int typeEntriesSize = 2 + 8 * static_cast<int>(types.size());
    appendBigEndian(typeList, static_cast<uint16_t>(types.size() - 1), 2);

    for (const Type &type : types) {
        fork.typeEntries.push_back(static_cast<int>(typeList.size()));
        typeList.append(type.code);
        appendBigEndian(typeList, static_cast<uint16_t>(type.resources.size() - 1), 2);
        appendBigEndian(typeList, typeEntriesSize + static_cast<int>(references.size()), 2);
        fork.referenceLists.push_back(typeEntriesSize + static_cast<int>(references.size()));
        for (const Resource &resource : type.resources) {
            appendBigEndian(references, static_cast<uint16_t>(resource.id), 2);
            if (resource.name) {
                fork.names.push_back(static_cast<int>(names.size()));
                appendBigEndian(references, static_cast<uint32_t>(names.size()), 2);
                appendBigEndian(names, static_cast<uint32_t>(resource.name->size()), 1);
                names.append(*resource.name);
            } else {
                appendBigEndian(references, 0xFFFF, 2);
            }
            references.append(static_cast<char>(resource.attributes));
            fork.dataBlocks.push_back(static_cast<int>(data.size()));
            appendBigEndian(references, static_cast<uint32_t>(data.size()), 3);
            appendBigEndian(references, 0, 4);
            appendBigEndian(data, static_cast<uint32_t>(resource.data.size()), 4);
            data.append(resource.data);
        }
    }

    const int nameListOffset =
        typeListOffset + static_cast<int>(typeList.size() + references.size());
    QByteArray map(24, '\0');
    appendBigEndian(map, typeListOffset, 2);
    appendBigEndian(map, nameListOffset, 2);
    map.append(typeList).append(references).append(names);

    fork.mapOffset = headerSize + static_cast<int>(data.size());
    appendBigEndian(fork.bytes, headerSize, 4);
    appendBigEndian(fork.bytes, fork.mapOffset, 4);
    appendBigEndian(fork.bytes, static_cast<uint32_t>(data.size()), 4);
    appendBigEndian(fork.bytes, static_cast<uint32_t>(map.size()), 4);
    fork.bytes.append(data).append(map);

    // Turn the part-relative offsets into fork offsets.
    fork.typeList = fork.mapOffset + typeListOffset;
    fork.nameList = fork.mapOffset + nameListOffset;
    for (int &offset : fork.typeEntries)
        offset += fork.typeList;
    for (int &offset : fork.referenceLists)
        offset += fork.typeList;
    for (int &offset : fork.dataBlocks)
        offset += headerSize;
    for (int &offset : fork.names)
        offset += fork.nameList;
    return fork;
}

} // namespace resource_fork_writer
