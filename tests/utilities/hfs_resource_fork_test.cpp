/*
 * Tests HfsResourceFork on forks built in memory by a writer that also returns the positions of
 * their parts, so a test can damage a single field. The reader is given a loader, which answers
 * once at construction and once at each lookup; answers that differ from call to call stand for a
 * fork that changes or disappears. Trouble shows as an empty list, and its reach varies: a broken
 * map spoils every type, a broken data block the lookups that read it, and a broken name the
 * lookups by that name.
 */
#include "utilities/hfs_resource_fork.h"

#include "support/resource_fork_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

namespace writer = resource_fork_writer;
using Blocks = std::vector<QByteArray>;
using testing::ElementsAre;
using testing::IsEmpty;

// The loader captures the bytes by value and gives the same answer at each call, so a temporary
// may be passed in.
HfsResourceFork readerOf(const QByteArray &bytes) {
    return HfsResourceFork([bytes] { return std::optional<QByteArray>(bytes); });
}

/// A reader whose loader answers `forks` one after the other, repeating the last; the
/// first answer goes to the constructor.
HfsResourceFork readerOfSuccessive(std::vector<std::optional<QByteArray>> forks) {
    // The counter lives inside the lambda, which is why it is mutable. With three answers, calls
    // 0, 1, 2 and 3 get items 0, 1, 2 and 2. `forks` must not be empty, as size() - 1 would wrap
    // around.
    return HfsResourceFork(
        [forks, call = size_t{0}]() mutable { return forks[std::min(call++, forks.size() - 1)]; });
}

// Later tests depend on this order: TEXT is type 0 and vers type 1, and data blocks are numbered
// across types, with "hello" 0, "world" 1 and "1.0" 2.
writer::Fork twoTypeFork() {
    return writer::write({
        {"TEXT", {{"hello", "greeting"}, {"world", std::nullopt}}},
        {"vers", {{"1.0", std::nullopt}}},
    });
}

TEST(HfsResourceFork, FindsEveryTypeByItsOwnCode) {
    HfsResourceFork fork = readerOf(twoTypeFork().bytes);
    EXPECT_THAT(fork.resources("TEXT"), ElementsAre("hello", "world"));
    EXPECT_THAT(fork.resources("vers"), ElementsAre("1.0"));
    // A code has to match whole and in the same case: "VERS" does not find "vers", nor does "TEX"
    // below find "TEXT".
    EXPECT_THAT(fork.resources("VERS"), IsEmpty());
    EXPECT_THAT(fork.resources("CEKI"), IsEmpty());
    EXPECT_THAT(fork.resources("TEX"), IsEmpty());
}

TEST(HfsResourceFork, GivesEveryReferenceInOrderWhateverItsAttributes) {
    // The middle resource is purgeable and the last locked; neither changes its data.
    const writer::Fork fork = writer::write({
        {"STR ",
         {{"first", std::nullopt, 0},
          {"second", std::nullopt, 0x20},
          {QByteArray("\0third", 6), std::nullopt, 0x10}}},
    });
    // The length 6 is given explicitly because the text starts with a zero byte, at which a plain
    // C string would end. That byte must come back as part of the data.
    EXPECT_THAT(readerOf(fork.bytes).resources("STR "),
                ElementsAre("first", "second", QByteArray("\0third", 6)));
}

TEST(HfsResourceFork, EmptyDataBlockIsAResource) {
    const writer::Fork fork = writer::write({{"CEKI", {{"", std::nullopt}}}});
    // A block of no bytes is still one element of the list, unlike a type that is not there.
    EXPECT_THAT(readerOf(fork.bytes).resources("CEKI"), ElementsAre(QByteArray()));
}

TEST(HfsResourceFork, NoTypesWhenTheStoredTypeCountIsMinusOne) {
    const writer::Fork fork = writer::write({});
    // The fork stores the number of types minus one, so no types reads as 0xFFFF. This makes sure
    // the writer did so before the reader is judged.
    ASSERT_EQ(fork.bytes.mid(fork.typeList, 2), QByteArray("\xFF\xFF"));
    HfsResourceFork reader = readerOf(fork.bytes);
    EXPECT_THAT(reader.resources("TEXT"), IsEmpty());
    EXPECT_THAT(reader.resources(""), IsEmpty());
}

TEST(HfsResourceFork, TypeWithNoReferencesGivesNothing) {
    const writer::Fork fork = writer::write({{"TEXT", {}}, {"vers", {{"1.0"}}}});
    HfsResourceFork reader = readerOf(fork.bytes);
    // A type without references is valid and leaves the type after it readable.
    EXPECT_THAT(reader.resources("TEXT"), IsEmpty());
    EXPECT_THAT(reader.resources("vers"), ElementsAre("1.0"));
}

TEST(HfsResourceFork, TypeCodesAreUtf8Text) {
    const writer::Fork fork = writer::write({
        {"\xC3\xA9xy", {{"accented"}}},
        {"\xFF\xFF\xFF\xFF", {{"invalid"}}},
        {"abc\xC3", {{"truncated"}}},
    });
    HfsResourceFork reader = readerOf(fork.bytes);
    // In UTF-8 "é" takes the two bytes C3 A9, so with "x" and "y" it fills the four bytes of a
    // code.
    EXPECT_THAT(reader.resources("éxy"), ElementsAre("accented"));
    // A stored code that is not valid UTF-8 cannot be reached by its raw bytes, by replacement
    // characters, or, as with "abc" below, by its readable part.
    EXPECT_THAT(reader.resources("\xFF\xFF\xFF\xFF"), IsEmpty());
    EXPECT_THAT(reader.resources("\uFFFD\uFFFD\uFFFD\uFFFD"), IsEmpty());
    EXPECT_THAT(reader.resources("abc"), IsEmpty());
    EXPECT_THAT(reader.resources("abc\xC3"), IsEmpty());
}

TEST(HfsResourceFork, LooksUpByName) {
    const QByteArray longName(200, 'n');
    const writer::Fork fork = writer::write({
        {"TEXT",
         {{"long", longName},
          {"nameless", std::nullopt},
          {"plain", "Readme"},
          {"roman", "Caf\x8E \xD2quoted\xD3"},
          {"empty", ""},
          {"again", "Readme"}}},
        {"vers", {{"other type", "Readme"}}},
    });
    // A name is stored as a length byte and its text, which makes 1 + 200 = 201. As 200 is above
    // 127, the length must also be read as unsigned.
    ASSERT_EQ(fork.names[1] - fork.nameList, 201); // after the whole 200-byte name

    struct Case {
        std::string name;
        Blocks expected;
    };
    // Names are stored in Mac OS Roman and asked for in UTF-8: 8E is "é", D2 and D3 are the curly
    // quotes, and the raw Roman bytes find nothing. The match is exact, so 199 letters do not find
    // 200. "Readme" gives both TEXT resources in order but not the one under vers.
    const Case cases[] = {
        {std::string(200, 'n'), {"long"}},
        {std::string(199, 'n'), {}},
        {"Readme", {"plain", "again"}},
        {"readme", {}},
        {"Café “quoted”", {"roman"}},
        {"Caf\x8E \xD2quoted\xD3", {}},
        {"", {"empty"}},
        {"absent", {}},
    };
    HfsResourceFork reader = readerOf(fork.bytes);
    for (const Case &test : cases)
        EXPECT_EQ(reader.resources("TEXT", test.name), test.expected) << test.name;
    EXPECT_THAT(reader.resources("TEXT"),
                ElementsAre("long", "nameless", "plain", "roman", "empty", "again"));
}

TEST(HfsResourceFork, KeepsTheFirstParsedMapButReadsDataFromTheCurrentFork) {
    const writer::Fork first = writer::write({{"TEXT", {{"one", "name"}}}});
    writer::Fork second = first;
    // Skips the block's 4-byte length. "two" is as long as "one", so every length and offset in
    // the fork stays right.
    second.bytes.replace(first.dataBlocks[0] + 4, 3, "two");
    // The later fork's map does not parse, so only the kept map can find the data.
    writer::putBigEndian(second.bytes, second.mapOffset + 24, 0x7FFF, 2);

    // The answers go to the constructor, the first lookup and the second lookup, in that order.
    HfsResourceFork reader = readerOfSuccessive({first.bytes, first.bytes, second.bytes});
    EXPECT_THAT(reader.resources("TEXT"), ElementsAre("one"));
    EXPECT_THAT(reader.resources("TEXT", "name"), ElementsAre("two"));
}

TEST(HfsResourceFork, MapThatFailsToParseIsNotKept) {
    const writer::Fork good = twoTypeFork();
    QByteArray damaged = good.bytes;
    // Bytes 24 and 25 of the map hold the offset of the type list; 0x7FFF points far behind this
    // small map.
    writer::putBigEndian(damaged, good.mapOffset + 24, 0x7FFF, 2);

    // The constructor gets a good fork, the first lookup the damaged one. That failure must not be
    // remembered, so the second lookup parses again and succeeds.
    HfsResourceFork reader = readerOfSuccessive({good.bytes, damaged, good.bytes});
    EXPECT_THAT(reader.resources("vers"), IsEmpty());
    EXPECT_THAT(reader.resources("vers"), ElementsAre("1.0"));
}

TEST(HfsResourceFork, ForkMissingOrShorterThanItsHeader) {
    const QByteArray good = twoTypeFork().bytes;
    struct Case {
        const char *what;
        std::vector<std::optional<QByteArray>> forks;
    };
    // In each pair the constructor gets the first answer and the lookup the second. The first
    // three lookups see a good fork and still find nothing, so a bad start is not made up for
    // later. The header is four 4-byte fields, 16 bytes, so 15 is one too few.
    const Case cases[] = {
        {"absent when made", {std::nullopt, good}},
        {"empty when made", {QByteArray(), good}},
        {"15 bytes when made", {good.left(15), good}},
        {"gone at the lookup", {good, std::nullopt}},
        {"15 bytes at the lookup", {good, good.left(15)}},
    };
    for (const Case &test : cases) {
        HfsResourceFork reader = readerOfSuccessive(test.forks);
        EXPECT_THAT(reader.resources("vers"), IsEmpty()) << test.what;
    }
}

TEST(HfsResourceFork, OutOfRangeReadsGiveAnEmptyList) {
    using writer::putBigEndian;
    struct Case {
        const char *what;
        std::function<void(writer::Fork &)> damage;
    };
    // The fork's header has the data offset at 0, the map offset at 4 and the map size at 12. The
    // map has the type-list offset at 24 and the name-list offset at 26. A type entry has its
    // reference count at 4 and its list offset at 6; a reference has its 3-byte data offset at 5.
    // Counts are stored minus one: 0xFFFF means none, 0xFFFE is the first invalid negative, and
    // 0x7FFF means 32,768, one more than a signed 16-bit number holds.
    const Case cases[] = {
        {"map beyond the fork", [](writer::Fork &f) { f.bytes.chop(1); }},
        {"map size beyond the fork",
         [](writer::Fork &f) { putBigEndian(f.bytes, 12, f.bytes.size(), 4); }},
        {"map offset beyond the fork",
         [](writer::Fork &f) { putBigEndian(f.bytes, 4, f.bytes.size(), 4); }},
        {"negative map offset", [](writer::Fork &f) { putBigEndian(f.bytes, 4, 0xFFFFFFF0, 4); }},
        {"negative map size", [](writer::Fork &f) { putBigEndian(f.bytes, 12, 0xFFFFFFFF, 4); }},
        {"map too short for the list offsets",
         [](writer::Fork &f) { putBigEndian(f.bytes, 12, 27, 4); }},
        {"type-list offset beyond the name-list offset",
         [](writer::Fork &f) { putBigEndian(f.bytes, f.mapOffset + 24, 0x7FFF, 2); }},
        {"negative type-list offset",
         [](writer::Fork &f) { putBigEndian(f.bytes, f.mapOffset + 24, 0xFFFE, 2); }},
        {"name-list offset beyond the map",
         [](writer::Fork &f) { putBigEndian(f.bytes, f.mapOffset + 26, 0x7FFF, 2); }},
        {"type list without its count",
         [](writer::Fork &f) {
             // Places the name list one byte after the start of the type list, so one byte is left
             // where the 2-byte count belongs. Subtracting mapOffset turns the position in the
             // fork into an offset within the map.
             putBigEndian(f.bytes, f.mapOffset + 26, f.typeList + 1 - f.mapOffset, 2);
         }},
        {"type entries beyond the type list",
         [](writer::Fork &f) { putBigEndian(f.bytes, f.typeList, 0x1000, 2); }},
        {"type count leaving 16 bits",
         [](writer::Fork &f) { putBigEndian(f.bytes, f.typeList, 0x7FFF, 2); }},
        {"negative type count",
         [](writer::Fork &f) { putBigEndian(f.bytes, f.typeList, 0xFFFE, 2); }},
        {"reference count leaving 16 bits",
         [](writer::Fork &f) { putBigEndian(f.bytes, f.typeEntries[1] + 4, 0x7FFF, 2); }},
        {"negative reference count",
         [](writer::Fork &f) { putBigEndian(f.bytes, f.typeEntries[1] + 4, 0xFFFE, 2); }},
        {"reference entries beyond the fork",
         [](writer::Fork &f) { putBigEndian(f.bytes, f.typeEntries[1] + 4, 0x2000, 2); }},
        {"reference-list offset leaving 16 bits",
         [](writer::Fork &f) { putBigEndian(f.bytes, f.typeEntries[1] + 6, 0x7FFF, 2); }},
        {"reference list before the fork",
         [](writer::Fork &f) { putBigEndian(f.bytes, f.typeEntries[1] + 6, 0x8000, 2); }},
        {"data offset beyond the fork",
         [](writer::Fork &f) { putBigEndian(f.bytes, f.referenceLists[1] + 5, 0xFFFFFF, 3); }},
        {"data area beyond the fork",
         [](writer::Fork &f) { putBigEndian(f.bytes, 0, 0x7FFFFFFF, 4); }},
        {"data area before the fork",
         [](writer::Fork &f) { putBigEndian(f.bytes, 0, 0xFFFFFF00, 4); }},
        {"data length beyond the fork",
         [](writer::Fork &f) { putBigEndian(f.bytes, f.dataBlocks[2], f.bytes.size(), 4); }},
        {"negative data length",
         [](writer::Fork &f) { putBigEndian(f.bytes, f.dataBlocks[2], 0xFFFFFFFF, 4); }},
    };
    // Shows that the undamaged fork gives a result; otherwise the empty lists below would prove
    // nothing.
    ASSERT_THAT(readerOf(twoTypeFork().bytes).resources("vers"), ElementsAre("1.0"));
    for (const Case &test : cases) {
        // Built anew for each case, so that damage does not add up.
        writer::Fork fork = twoTypeFork();
        test.damage(fork);
        EXPECT_THAT(readerOf(fork.bytes).resources("vers"), IsEmpty()) << test.what;
    }
}

TEST(HfsResourceFork, OneBadDataBlockEmptiesTheWholeLookup) {
    writer::Fork fork = twoTypeFork();
    // References are 12 bytes long, so this is the data offset of the second one, "world", now
    // beyond the fork.
    writer::putBigEndian(fork.bytes, fork.referenceLists[0] + 12 + 5, 0xFFFFFF, 3);
    HfsResourceFork reader = readerOf(fork.bytes);
    // No partial list is given: "hello" is still readable but is left out as well.
    EXPECT_THAT(reader.resources("TEXT"), IsEmpty());
    // Looking up by name reads the matching block alone, so the bad one is not touched.
    EXPECT_THAT(reader.resources("TEXT", "greeting"), ElementsAre("hello"));
    EXPECT_THAT(reader.resources("vers"), ElementsAre("1.0"));
}

/// Bytes added after the name list, as padding; the writer puts the map last.
void appendToMap(writer::Fork &fork, const QByteArray &spare) {
    const int mapSize = static_cast<int>(fork.bytes.size()) - fork.mapOffset;
    fork.bytes.append(spare);
    // The map size in the header must grow with the bytes; otherwise they would lie outside the
    // map and the test would not reach them.
    writer::putBigEndian(fork.bytes, 12, mapSize + static_cast<int>(spare.size()), 4);
}

TEST(HfsResourceFork, SpareBytesAfterTheLastNameChangeNothing) {
    // Each reads as a name length running past the map, or as a name no reference uses.
    for (const QByteArray &spare :
         {QByteArray("\x01"), QByteArray("\xFF"), QByteArray("\0\0\x07", 3), QByteArray("\x02x")}) {
        writer::Fork fork = twoTypeFork();
        appendToMap(fork, spare);
        HfsResourceFork reader = readerOf(fork.bytes);
        EXPECT_THAT(reader.resources("vers"), ElementsAre("1.0")) << spare.toHex().constData();
        EXPECT_THAT(reader.resources("TEXT"), ElementsAre("hello", "world"));
        EXPECT_THAT(reader.resources("TEXT", "greeting"), ElementsAre("hello"));
    }
}

TEST(HfsResourceFork, DamagedNameSpoilsOnlyTheLookupsByThatName) {
    struct Case {
        const char *what;
        std::function<void(writer::Fork &)> damage;
        Blocks greeting;
        Blocks planet;
    };
    // The first case changes bytes 2 and 3 of a reference, its name offset. The second changes the
    // length byte of "planet", the last name stored, to 255 where 6 bytes are left.
    const Case cases[] = {
        {"first name's offset beyond the map",
         [](writer::Fork &f) { writer::putBigEndian(f.bytes, f.referenceLists[0] + 2, 0x7FFF, 2); },
         {},
         {"world"}},
        {"last name's length past the map",
         [](writer::Fork &f) { writer::putBigEndian(f.bytes, f.names.back(), 0xFF, 1); },
         {"hello"},
         {}},
    };
    for (const Case &test : cases) {
        writer::Fork fork = writer::write({
            {"TEXT", {{"hello", "greeting"}, {"world", "planet"}}},
            {"vers", {{"1.0"}}},
        });
        test.damage(fork);
        HfsResourceFork reader = readerOf(fork.bytes);
        EXPECT_EQ(reader.resources("TEXT", "greeting"), test.greeting) << test.what;
        EXPECT_EQ(reader.resources("TEXT", "planet"), test.planet) << test.what;
        // Still there, with no name rather than an empty one.
        EXPECT_THAT(reader.resources("TEXT"), ElementsAre("hello", "world")) << test.what;
        EXPECT_THAT(reader.resources("TEXT", ""), IsEmpty()) << test.what;
        EXPECT_THAT(reader.resources("vers"), ElementsAre("1.0")) << test.what;
    }
}

TEST(HfsResourceFork, NameListLongerThanSixteenBitOffsetsReach) {
    writer::Type type{"TEXT", {}};
    Blocks everyBlock;
    for (int i = 0; i < 130; ++i) {
        everyBlock.push_back(QByteArray::number(i));
        // The letters repeat every 26 resources, so each name is shared by several of them.
        type.resources.push_back(
            {everyBlock.back(), QByteArray(255, static_cast<char>('A' + i % 26))});
    }
    const writer::Fork fork = writer::write({type, {"vers", {{"1.0"}}}});
    // A name takes 1 + 255 = 256 bytes, so the last of the 130 starts at 129 * 256 = 33,024, above
    // 0x7FFF, which is 32,767.
    ASSERT_GT(fork.names.back() - fork.nameList, 0x7FFF);

    HfsResourceFork reader = readerOf(fork.bytes);
    EXPECT_THAT(reader.resources("vers"), ElementsAre("1.0"));
    // Resources whose names are out of reach are still listed here; they lose nothing but the
    // lookup by name.
    EXPECT_EQ(reader.resources("TEXT"), everyBlock);
    // 130 is 5 times 26, so each letter names five resources. For "A" all five are within reach;
    // for "Y" the fifth, number 128, is not.
    EXPECT_THAT(reader.resources("TEXT", std::string(255, 'A')),
                ElementsAre("0", "26", "52", "78", "104"));
    // Resource 128's name lies 32,768 bytes in, which its 16-bit offset cannot say.
    EXPECT_THAT(reader.resources("TEXT", std::string(255, 'Y')),
                ElementsAre("24", "50", "76", "102"));
}

} // namespace
