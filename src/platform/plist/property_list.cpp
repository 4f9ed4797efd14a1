#include "platform/plist/property_list.h"

#include "platform/plist/binary_property_list_bounds.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <utility>

namespace platform {
namespace {

/// Binary lists are checked before parsing; the limit on expanded values keeps a
/// list of shared references from growing past what a flat file of that size holds.
constexpr size_t maximumValues = PropertyList::maximumSize / 4;

bool isContainer(plist_t node) {
    const plist_type type = plist_get_node_type(node);
    return type == PLIST_ARRAY || type == PLIST_DICT;
}

std::vector<plist_t> children(plist_t node) {
    std::vector<plist_t> result;
    if (plist_get_node_type(node) == PLIST_ARRAY) {
        const uint32_t size = plist_array_get_size(node);
        result.reserve(size);
        for (uint32_t i = 0; i < size; ++i)
            result.push_back(plist_array_get_item(node, i));
    } else if (plist_get_node_type(node) == PLIST_DICT) {
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (plist_t value = nullptr;; value = nullptr) {
            plist_dict_next_item(node, iterator, nullptr, &value);
            if (!value)
                break;
            result.push_back(value);
        }
        std::free(iterator);
    }
    return result;
}

/// Containers in an order where each comes after all of its ancestors.
std::vector<plist_t> containersTopDown(plist_t root) {
    std::vector<plist_t> result;
    std::vector<plist_t> pending{root};
    while (!pending.empty()) {
        plist_t node = pending.back();
        pending.pop_back();
        if (!isContainer(node))
            continue;
        result.push_back(node);
        for (plist_t child : children(node))
            pending.push_back(child);
    }
    return result;
}

bool isDeeperThan(plist_t root, int maximumDepth) {
    std::vector<std::pair<plist_t, int>> pending{{root, 1}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (!isContainer(node))
            continue;
        if (depth > maximumDepth)
            return true;
        for (plist_t child : children(node))
            pending.push_back({child, depth + 1});
    }
    return false;
}

/// Removes, and so frees, the children of `node` for which `isTall` holds.
template <typename Predicate> void removeChildren(plist_t node, Predicate isTall) {
    if (plist_get_node_type(node) == PLIST_ARRAY) {
        for (uint32_t i = plist_array_get_size(node); i-- > 0;) {
            if (isTall(plist_array_get_item(node, i)))
                plist_array_remove_item(node, i);
        }
        return;
    }
    // Keys are looked up as C strings, so a key with a NUL inside may name another
    // entry first; each pass removes one entry until no tall child is left.
    for (;;) {
        std::unique_ptr<char, decltype(&std::free)> tallKey(nullptr, &std::free);
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char *key = nullptr;
            plist_t child = nullptr;
            plist_dict_next_item(node, iterator, &key, &child);
            std::unique_ptr<char, decltype(&std::free)> ownedKey(key, &std::free);
            if (!child)
                break;
            if (isTall(child)) {
                tallKey = std::move(ownedKey);
                break;
            }
        }
        std::free(iterator);
        if (!tallKey)
            return;
        plist_dict_remove_item(node, tallKey.get());
    }
}

/// plist_free recurses once per level, so a tree deeper than `safeHeight` is freed
/// from the bottom: every subtree that reaches that height is removed (and freed by
/// libplist) before its parent is looked at. Removed subtrees are disjoint and each
/// holds `safeHeight` containers, so there are few removals however wide the tree.
void freeDeepTree(plist_t root, int safeHeight) {
    const std::vector<plist_t> containers = containersTopDown(root);
    std::unordered_map<plist_t, int> heights;
    auto isTall = [&](plist_t child) { return isContainer(child) && heights[child] >= safeHeight; };
    for (auto node = containers.rbegin(); node != containers.rend(); ++node) {
        removeChildren(*node, isTall);
        int height = 1;
        for (plist_t child : children(*node)) {
            if (isContainer(child))
                height = std::max(height, heights[child] + 1);
        }
        heights[*node] = height;
    }
    plist_free(root);
}

} // namespace

std::optional<PropertyListValue> PropertyListValue::value(std::string_view key) const {
    if (plist_get_node_type(m_node) != PLIST_DICT)
        return std::nullopt;
    plist_t item = plist_dict_get_item(m_node, std::string(key).c_str());
    if (!item)
        return std::nullopt;
    return PropertyListValue(item);
}

std::optional<PropertyListValue> PropertyListValue::valueAtKeyPath(std::string_view keyPath) const {
    std::optional<PropertyListValue> current = *this;
    for (size_t start = 0; current;) {
        const size_t end = keyPath.find('.', start);
        current = current->value(keyPath.substr(start, end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return current;
}

bool PropertyListValue::isDictionary() const {
    return plist_get_node_type(m_node) == PLIST_DICT;
}

std::optional<std::string> PropertyListValue::string() const {
    if (plist_get_node_type(m_node) != PLIST_STRING)
        return std::nullopt;
    // plist_get_string_val asserts on a NUL inside the text; the pointer keeps it.
    uint64_t length = 0;
    const char *text = plist_get_string_ptr(m_node, &length);
    if (!text)
        return std::nullopt;
    return std::string(text, length);
}

std::optional<int64_t> PropertyListValue::integer() const {
    if (plist_get_node_type(m_node) != PLIST_UINT)
        return std::nullopt;
    uint64_t value = 0;
    plist_get_uint_val(m_node, &value);
    // libplist 2.2 keeps negative integers as their two's-complement bit pattern.
    return static_cast<int64_t>(value);
}

std::optional<std::vector<PropertyListValue>> PropertyListValue::array() const {
    if (plist_get_node_type(m_node) != PLIST_ARRAY)
        return std::nullopt;
    std::vector<PropertyListValue> items;
    for (plist_t child : children(m_node))
        items.push_back(PropertyListValue(child));
    return items;
}

std::optional<PropertyList> PropertyList::parse(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > maximumSize)
        return std::nullopt;
    const auto length = static_cast<uint32_t>(bytes.size());
    if (plist_is_binary(bytes.data(), length) &&
        !isBoundedBinaryPropertyList(bytes, maximumDepth, maximumValues))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), length, &root);
    if (!root)
        return std::nullopt;
    // The XML reader nests without recursing, so only the tree shows its depth.
    if (isDeeperThan(root, maximumDepth)) {
        freeDeepTree(root, maximumDepth);
        return std::nullopt;
    }
    return PropertyList(root);
}

std::string PropertyList::binaryOfString(const std::string &text) {
    plist_t root = plist_new_string(text.c_str());
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // libplist leaves the output empty when it cannot serialise; callers check the result.
    std::string result = bytes ? std::string(bytes, length) : std::string();
    if (bytes)
        plist_to_bin_free(bytes);
    plist_free(root);
    return result;
}

PropertyList::PropertyList(PropertyList &&other) noexcept
    : m_root(std::exchange(other.m_root, nullptr)) {}

PropertyList &PropertyList::operator=(PropertyList &&other) noexcept {
    if (this != &other) {
        if (m_root)
            plist_free(m_root);
        m_root = std::exchange(other.m_root, nullptr);
    }
    return *this;
}

PropertyList::~PropertyList() {
    if (m_root)
        plist_free(m_root);
}

} // namespace platform
