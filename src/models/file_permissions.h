/*
 * Treats the read and write bits of a file mode as a set: each named constant holds one bit, and
 * the set operations combine or test them with bit arithmetic on a single integer. The operators
 * forward to the named operations, which return new values; insert and remove change the object in
 * place. Execute, set-id and sticky bits have no constant here, yet nothing filters them out of a
 * value that carries them.
 */
#pragma once

#include <cstdint>
#include <string>

/// The six POSIX read and write bits, as an option set over mode bits.
class FilePermissions {
public:
    constexpr FilePermissions() = default;
    // Keeps the value as given, so extra bits survive and count in equality. Masking 0100644 with
    // allBits first leaves 0644.
    constexpr explicit FilePermissions(int64_t rawValue) : m_raw(rawValue) {}

    static constexpr FilePermissions ownerRead() { return FilePermissions(0400); }
    static constexpr FilePermissions ownerWrite() { return FilePermissions(0200); }
    static constexpr FilePermissions groupRead() { return FilePermissions(0040); }
    static constexpr FilePermissions groupWrite() { return FilePermissions(0020); }
    static constexpr FilePermissions globalRead() { return FilePermissions(0004); }
    static constexpr FilePermissions globalWrite() { return FilePermissions(0002); }
    static constexpr FilePermissions none() { return FilePermissions(); }
    /// The union of the six bits; a mode read from disk is masked with it.
    static constexpr int64_t allBits = 0666;

    constexpr int64_t rawValue() const { return m_raw; }
    constexpr int64_t mask() const { return m_raw; }
    constexpr bool isEmpty() const { return m_raw == 0; }
    // Needs every bit of the member, not just one: 0644 contains 0600 but not 0660. An empty
    // member is contained in any set.
    constexpr bool contains(FilePermissions member) const {
        return (m_raw & member.m_raw) == member.m_raw;
    }
    constexpr bool isSubset(FilePermissions other) const { return (m_raw & ~other.m_raw) == 0; }
    constexpr bool isDisjoint(FilePermissions other) const { return (m_raw & other.m_raw) == 0; }

    constexpr FilePermissions unionWith(FilePermissions other) const {
        return FilePermissions(m_raw | other.m_raw);
    }
    constexpr FilePermissions intersection(FilePermissions other) const {
        return FilePermissions(m_raw & other.m_raw);
    }
    constexpr FilePermissions symmetricDifference(FilePermissions other) const {
        return FilePermissions(m_raw ^ other.m_raw);
    }
    constexpr void insert(FilePermissions member) { m_raw |= member.m_raw; }
    constexpr void remove(FilePermissions member) { m_raw &= ~member.m_raw; }

    friend constexpr FilePermissions operator|(FilePermissions a, FilePermissions b) {
        return a.unionWith(b);
    }
    friend constexpr FilePermissions operator&(FilePermissions a, FilePermissions b) {
        return a.intersection(b);
    }
    friend constexpr bool operator==(FilePermissions, FilePermissions) = default;

    /// The bits as a mode in four octal digits, "0644", for log texts.
    std::string description() const {
        std::string text = "0000";
        int64_t bits = m_raw & 07777;
        // Fills the text from its last character backwards, three bits a step: 0644 yields 4, 4, 6
        // and then 0.
        for (auto digit = text.rbegin(); digit != text.rend(); ++digit, bits >>= 3)
            *digit = static_cast<char>('0' + (bits & 7));
        return text;
    }

private:
    int64_t m_raw = 0;
};
