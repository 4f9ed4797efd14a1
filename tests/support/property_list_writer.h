#pragma once

// Builds property-list fixtures with libplist: small trees written as binary or XML,
// and hand-made binary object tables for shapes libplist would never write.

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

enum class PlistFormat { Binary, Xml };

inline plist_t plistString(const std::string &text) {
    return plist_new_string(text.c_str());
}
inline plist_t plistInteger(int64_t value) {
    return plist_new_uint(static_cast<uint64_t>(value));
}

inline plist_t plistArray(const std::vector<plist_t> &items) {
    plist_t array = plist_new_array();
    for (plist_t item : items)
        plist_array_append_item(array, item);
    return array;
}

inline plist_t plistDict(const std::vector<std::pair<std::string, plist_t>> &items) {
    plist_t dict = plist_new_dict();
    for (const auto &[key, value] : items)
        plist_dict_set_item(dict, key.c_str(), value);
    return dict;
}

/// The bytes of `root` in `format`; frees `root`.
inline std::string serialize(plist_t root, PlistFormat format) {
    char *bytes = nullptr;
    uint32_t length = 0;
    if (format == PlistFormat::Binary)
        plist_to_bin(root, &bytes, &length);
    else
        plist_to_xml(root, &bytes, &length);
    std::string result(bytes, length);
    std::free(bytes);
    plist_free(root);
    return result;
}

inline void appendBigEndian(std::string &bytes, uint64_t value, int width) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>(value >> shift));
}

/// An array object of a hand-made binary list: four-byte count and references.
inline std::string binaryArrayObject(const std::vector<uint32_t> &references) {
    std::string object{'\xAF', '\x12'};
    appendBigEndian(object, references.size(), 4);
    for (uint32_t reference : references)
        appendBigEndian(object, reference, 4);
    return object;
}

/// A binary property list of the encoded `objects`, object 0 the root, with four-byte
/// offsets and references.
inline std::string binaryPropertyList(const std::vector<std::string> &objects) {
    std::string bytes = "bplist00";
    std::vector<uint64_t> offsets;
    for (const std::string &object : objects) {
        offsets.push_back(bytes.size());
        bytes += object;
    }
    const uint64_t offsetTable = bytes.size();
    for (uint64_t offset : offsets)
        appendBigEndian(bytes, offset, 4);
    bytes.append(6, '\0');
    bytes.push_back(4); // offset size
    bytes.push_back(4); // reference size
    appendBigEndian(bytes, objects.size(), 8);
    appendBigEndian(bytes, 0, 8); // root object
    appendBigEndian(bytes, offsetTable, 8);
    return bytes;
}

} // namespace fixture
