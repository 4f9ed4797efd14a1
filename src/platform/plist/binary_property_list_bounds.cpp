/*
 * Walks the object graph of a binary property list without building its values, to decide whether
 * a parser could expand it within a depth and a value limit. `ObjectTable` first validates the
 * trailer, then decodes one object at a time into the indices it refers to. The walk keeps its own
 * stack of frames instead of recursing and one measure per object index, so a shared object is
 * decoded once yet counted at each reference. A malformed object on the way, a cycle or an
 * exceeded limit ends it with false.
 */
#include "platform/plist/binary_property_list_bounds.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view magic = "bplist00";
constexpr size_t trailerSize = 32;

enum MarkerType : uint8_t { Array = 0xA, Set = 0xC, Dictionary = 0xD };

// The caller has checked that the range lies inside `bytes` and that `width` is at most 8. The
// bytes 01 02 give 1 << 8 | 2 = 258; the unsigned cast keeps a byte of 0x80 or more from
// sign-extending over the higher ones.
uint64_t readBigEndian(std::string_view bytes, size_t offset, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
    return value;
}

/// The object table of a binary property list, every offset and reference checked
/// against the bounds of the data.
class ObjectTable {
public:
    static std::optional<ObjectTable> read(std::string_view bytes) {
        if (bytes.size() < magic.size() + trailerSize || !bytes.starts_with(magic))
            return std::nullopt;
        const size_t trailer = bytes.size() - trailerSize;
        ObjectTable table(bytes);
        table.m_offsetSize = static_cast<uint8_t>(bytes[trailer + 6]);
        table.m_referenceSize = static_cast<uint8_t>(bytes[trailer + 7]);
        const uint64_t count = readBigEndian(bytes, trailer + 8, 8);
        table.m_root = readBigEndian(bytes, trailer + 16, 8);
        table.m_offsetTable = readBigEndian(bytes, trailer + 24, 8);
        // The size tests come first because the last test divides by the offset size; dividing
        // also avoids a product that could wrap. In 100 bytes the trailer starts at 68, so a table
        // at 60 with 2-byte offsets has room for 4 objects.
        if (table.m_offsetSize < 1 || table.m_offsetSize > 8 || table.m_referenceSize < 1 ||
            table.m_referenceSize > 8 || count == 0 || table.m_root >= count ||
            table.m_offsetTable < magic.size() || table.m_offsetTable > trailer ||
            count > (trailer - table.m_offsetTable) / table.m_offsetSize)
            return std::nullopt;
        table.m_count = count;
        return table;
    }

    uint64_t count() const { return m_count; }
    uint64_t root() const { return m_root; }

    struct Object {
        bool container = false;
        /// Keys and values, for a dictionary.
        std::vector<uint64_t> references;
    };

    /// The object at index `object`; nothing when it lies outside the data.
    std::optional<Object> object(uint64_t object) const {
        // Needs `object` below the count, which `read` ensures for the root and the check below
        // for each reference.
        const uint64_t offset =
            readBigEndian(m_bytes, m_offsetTable + object * m_offsetSize, m_offsetSize);
        if (offset < magic.size() || offset >= m_offsetTable)
            return std::nullopt;
        const uint8_t marker = static_cast<uint8_t>(m_bytes[offset]);
        const uint8_t type = marker >> 4;
        if (type != Array && type != Set && type != Dictionary)
            return Object{};

        uint64_t position = offset + 1;
        // The low half of the marker holds a small count: 0xD3 is a dictionary of 3 entries, hence
        // 6 references.
        uint64_t entries = marker & 0x0F;
        if (entries == 0x0F) {
            // The count follows as an integer object of 2^n bytes.
            if (position >= m_offsetTable)
                return std::nullopt;
            const uint8_t countMarker = static_cast<uint8_t>(m_bytes[position]);
            const size_t width = size_t{1} << (countMarker & 0x0F);
            if (countMarker >> 4 != 0x1 || width > 8 || width > m_offsetTable - position - 1)
                return std::nullopt;
            entries = readBigEndian(m_bytes, position + 1, width);
            position += 1 + width;
        }
        const uint64_t referenceCount = type == Dictionary ? 2 * entries : entries;
        // Doubling a huge count can wrap, so `entries` is tested by itself as well; `position` is
        // at most the table's offset here, so the subtraction cannot wrap.
        if (entries > m_offsetTable ||
            referenceCount > (m_offsetTable - position) / m_referenceSize)
            return std::nullopt;

        Object result{true, {}};
        result.references.reserve(referenceCount);
        for (uint64_t i = 0; i < referenceCount; ++i) {
            const uint64_t reference =
                readBigEndian(m_bytes, position + i * m_referenceSize, m_referenceSize);
            if (reference >= m_count)
                return std::nullopt;
            result.references.push_back(reference);
        }
        return result;
    }

private:
    explicit ObjectTable(std::string_view bytes) : m_bytes(bytes) {}

    std::string_view m_bytes;
    uint8_t m_offsetSize = 0;
    uint8_t m_referenceSize = 0;
    uint64_t m_count = 0;
    uint64_t m_root = 0;
    uint64_t m_offsetTable = 0;
};

} // namespace

bool isBoundedBinaryPropertyList(std::string_view bytes, int maximumDepth, size_t maximumValues) {
    const std::optional<ObjectTable> table = ObjectTable::read(bytes);
    if (!table)
        return false;

    // Depth-first over the graph from the root, each object measured once: its
    // container height and its value count as the parser would expand it.
    enum class Visit : uint8_t { New, Open, Done };
    struct Measure {
        Visit visit = Visit::New;
        int height = 0;
        size_t values = 1;
    };
    struct Frame {
        uint64_t index;
        ObjectTable::Object object;
        size_t next = 0;
    };
    // Each object takes at least one byte of the offset table, so this allocation is bounded by
    // the input's size.
    std::vector<Measure> measures(table->count());
    std::vector<Frame> stack;

    auto open = [&](uint64_t index) {
        std::optional<ObjectTable::Object> object = table->object(index);
        // One frame past the limit lets the height test below name the fault.
        if (!object || stack.size() > static_cast<size_t>(maximumDepth))
            return false;
        measures[index].visit = Visit::Open;
        stack.push_back({index, std::move(*object)});
        return true;
    };

    if (!open(table->root()))
        return false;
    while (!stack.empty()) {
        Frame &frame = stack.back();
        Measure &measure = measures[frame.index];
        if (frame.next == frame.object.references.size()) {
            // Scalars keep height 0 and a container adds one to its tallest child: an array
            // holding an empty array has height 2.
            if (frame.object.container && ++measure.height > maximumDepth)
                return false;
            measure.visit = Visit::Done;
            stack.pop_back();
            continue;
        }
        const uint64_t child = frame.object.references[frame.next];
        switch (measures[child].visit) {
        case Visit::Open: return false; // a cycle
        case Visit::New:
            // Opening pushes a frame, which may move the stack and leave `frame` dangling, so it
            // is not used afterwards. `next` stays put: once the child is done, this parent meets
            // the same reference again and adds its measure.
            if (!open(child))
                return false;
            break;
        case Visit::Done:
            measure.height = std::max(measure.height, measures[child].height);
            // A shared child counts in full each time: an array of 10 scalars measures 11, and an
            // array naming it twice 1 + 11 + 11 = 23.
            measure.values += measures[child].values;
            if (measure.values > maximumValues)
                return false;
            ++frame.next;
            break;
        }
    }
    return true;
}

} // namespace platform
