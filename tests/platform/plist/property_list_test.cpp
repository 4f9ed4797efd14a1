/*
 * Gives PropertyList::parse both good and damaged bytes, and checks what the accepted lists read
 * back as and that the others yield no list. Ordinary lists are libplist trees serialized as
 * binary or XML. Binary lists are also put together object by object, which allows reference
 * graphs and trailer values that a tree cannot express. An accepted list is read from root()
 * through accessors that return an empty optional on a mismatch.
 */
#include "platform/plist/property_list.h"

#include "support/property_list_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fixture::PlistFormat;
using platform::PropertyList;

// The depth counts the root, so 3 gives the root and two arrays below it, and 1 gives a lone empty
// array. Appending hands the child to its parent, so the root owns the whole chain.
std::string nestedArrays(int depth, PlistFormat format) {
    plist_t root = plist_new_array();
    for (plist_t innermost = root; --depth > 0;) {
        plist_t child = plist_new_array();
        plist_array_append_item(innermost, child);
        innermost = child;
    }
    return fixture::serialize(root, format);
}

// Written as plain text because a libplist tree of the depth used below would itself recurse once
// per level when freed.
std::string nestedXmlArrays(int depth) {
    std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i)
        text += "<array>";
    for (int i = 0; i < depth; ++i)
        text += "</array>";
    return text + "</plist>";
}

// Carries the format as its parameter, so the same expectations hold for binary and XML.
class PropertyListFormatTest : public testing::TestWithParam<PlistFormat> {};

TEST_P(PropertyListFormatTest, TypedAccessorsAnswerOnlyTheirType) {
    using namespace fixture;
    const std::string bytes = serialize(
        plistDict({{"name", plistString("Grüße ✓")},
                   {"number", plistInteger(7)},
                   {"negative", plistInteger(-3)},
                   {"items", plistArray({plistInteger(1), plistString("x")})},
                   {"outer", plistDict({{"inner", plistDict({{"leaf", plistInteger(5)}})}})}}),
        GetParam());
    const std::optional<PropertyList> list = PropertyList::parse(bytes);
    ASSERT_TRUE(list);
    const platform::PropertyListValue root = list->root();

    EXPECT_TRUE(root.isDictionary());
    EXPECT_EQ(root.value("name")->string(), "Grüße ✓");
    EXPECT_EQ(root.value("number")->integer(), 7);
    EXPECT_EQ(root.value("negative")->integer(), -3);
    EXPECT_EQ(root.valueAtKeyPath("outer.inner.leaf")->integer(), 5);
    const auto items = root.value("items")->array();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[1].string(), "x");

    // A mismatch gives an empty optional, not a conversion or an error. "name.inner" tries to step
    // into a string, and "0" is a key, which an array does not answer even though it has an item
    // at that index.
    EXPECT_FALSE(root.value("missing"));
    EXPECT_FALSE(root.valueAtKeyPath("outer.inner.other"));
    EXPECT_FALSE(root.valueAtKeyPath("name.inner"));
    EXPECT_FALSE(root.value("name")->integer());
    EXPECT_FALSE(root.value("number")->string());
    EXPECT_FALSE(root.value("number")->isDictionary());
    EXPECT_FALSE(root.array());
    EXPECT_FALSE(root.value("items")->value("0"));
}

TEST_P(PropertyListFormatTest, NestingUpToTheLimitParses) {
    // The limit is inclusive and counts the root array: maximumDepth levels parse, one more does
    // not.
    EXPECT_TRUE(PropertyList::parse(nestedArrays(PropertyList::maximumDepth, GetParam())));
    EXPECT_FALSE(PropertyList::parse(nestedArrays(PropertyList::maximumDepth + 1, GetParam())));
}

// Without this the TEST_P cases above would have no formats to run with.
INSTANTIATE_TEST_SUITE_P(Formats, PropertyListFormatTest,
                         testing::Values(PlistFormat::Binary, PlistFormat::Xml));

TEST(PropertyListTest, BinaryStringRootReadsBack) {
    for (const std::string text : {"", "Note", "Grüße ✓ 日本"}) {
        // The texts cover the empty string, plain ASCII and characters beyond it, which a binary
        // list stores as UTF-16 instead of single bytes.
        const std::optional<PropertyList> list =
            PropertyList::parse(PropertyList::binaryOfString(text));
        ASSERT_TRUE(list) << text;
        EXPECT_EQ(list->root().string(), text);
    }
}

// In the object's first byte, 6 marks a UTF-16 string and 3 is its length in units: 00 61, 00 00
// and 00 62, thus "a", NUL, "b". Both literals need an explicit length, or they would end at their
// first NUL.
TEST(PropertyListTest, Utf16StringWithNulReadsWhole) {
    // libplist's own string getter asserts on such a text and ends the program.
    const std::string utf16("\x63\0a\0\0\0b", 7);
    const std::optional<PropertyList> list =
        PropertyList::parse(fixture::binaryPropertyList({utf16}));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->root().string(), std::string("a\0b", 3));
}

TEST(PropertyListTest, RefusesWhatIsNoBoundedPropertyList) {
    const std::string binary =
        fixture::serialize(fixture::plistArray({fixture::plistString("a")}), PlistFormat::Binary);
    std::string padded = fixture::serialize(fixture::plistString("a"), PlistFormat::Xml);
    // Spaces before the root element leave the XML well formed, so the size alone is the reason to
    // refuse it.
    padded.insert(padded.find("<plist"), PropertyList::maximumSize, ' ');

    // The halved binary list has lost the end of its trailer, and the bytes after the bare
    // "bplist00" header give a trailer of nothing but huge values.
    for (const std::string &bytes :
         {std::string(), std::string("not a property list"), binary.substr(0, binary.size() / 2),
          std::string("bplist00") + std::string(40, '\xFF'), padded})
        EXPECT_FALSE(PropertyList::parse(bytes)) << bytes.substr(0, 40);
}

// libplist 2.2 recurses once per level both when it reads a binary list and when it
// frees a tree, so these would overflow the stack if they got that far.
TEST(PropertyListTest, RefusesNestingTooDeepForTheStack) {
    EXPECT_FALSE(PropertyList::parse(nestedXmlArrays(60'000)));

    std::vector<std::string> chain;
    // Object i - 1 refers to object i, and the empty array added last, number 99,999, ends the
    // chain.
    for (uint32_t i = 1; i < 100'000; ++i)
        chain.push_back(fixture::binaryArrayObject({i}));
    chain.push_back(fixture::binaryArrayObject({}));
    EXPECT_FALSE(PropertyList::parse(fixture::binaryPropertyList(chain)));
}

TEST(PropertyListTest, RefusesBinaryReferenceGraphsThatExpand) {
    // Each array holds the next one twice: 2^40 values once the parser copies them.
    std::vector<std::string> doubling;
    // Only 41 small objects in all, so the size of the input says nothing about the size of the
    // expanded tree.
    for (uint32_t i = 1; i <= 40; ++i)
        doubling.push_back(fixture::binaryArrayObject({i, i}));
    doubling.push_back(fixture::binaryArrayObject({}));
    EXPECT_FALSE(PropertyList::parse(fixture::binaryPropertyList(doubling)));

    // Objects 0 and 1 hold each other, so following the references would never end.
    const std::vector<std::string> cycle{fixture::binaryArrayObject({1}),
                                         fixture::binaryArrayObject({0})};
    EXPECT_FALSE(PropertyList::parse(fixture::binaryPropertyList(cycle)));
}

// The trailer's fields, each checked before the object table is used: a root index
// equal to the object count would name the entry past the offset table, which the
// trailer's unused first bytes can make point at a real object.
TEST(PropertyListTest, RefusesBinaryTrailersThatReachPastTheTables) {
    // Object 0 is an array referring to object 1, the one-character string "x". This list parses,
    // so the refusals below come from the changed fields.
    const std::string list =
        fixture::binaryPropertyList({fixture::binaryArrayObject({1}), std::string{'\x51', 'x'}});
    ASSERT_TRUE(PropertyList::parse(list));
    const size_t trailer = list.size() - 32;
    // Returns a copy of the valid list with one big-endian field overwritten, `at` bytes into the
    // 32-byte trailer.
    const auto withField = [&](size_t at, int width, uint64_t value) {
        std::string bytes = list;
        std::string field;
        fixture::appendBigEndian(field, value, width);
        bytes.replace(trailer + at, static_cast<size_t>(width), field);
        return bytes;
    };
    // The unused bytes read as a four-byte offset: that of the first object.
    const std::string phantomEntry = withField(0, 4, 8);
    // The changed bytes alone do not make the list invalid, so the next refusal is due to the root
    // index.
    ASSERT_TRUE(PropertyList::parse(phantomEntry));
    std::string rootIsTheCount = phantomEntry;
    // The objects are numbered 0 and 1, so a root index of 2 equals the count and is the first one
    // out of range.
    rootIsTheCount.replace(trailer + 16, 8, std::string("\0\0\0\0\0\0\0\x02", 8));

    for (const auto &[label, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"root index equal to the count", rootIsTheCount},
             {"root index past the count", withField(16, 8, 3)},
             {"no objects", withField(8, 8, 0)},
             {"more objects than offsets", withField(8, 8, 3)},
             {"offset table inside the header", withField(24, 8, 4)},
             {"offset table past the trailer", withField(24, 8, trailer + 1)},
             {"offsets of no bytes", withField(6, 1, 0)},
             {"references wider than eight bytes", withField(7, 1, 9)}})
        EXPECT_FALSE(PropertyList::parse(bytes)) << label;
}

// The counterpart to the doubling list: naming an object more than once is no reason to refuse.
// Three references to object 1 read back as three items.
TEST(PropertyListTest, SharedReferencesWithinBoundsParse) {
    // Writers keep one copy of equal values; the parser copies it per reference.
    const std::vector<std::string> shared{fixture::binaryArrayObject({1, 1, 1}),
                                          std::string{'\x51', 'x'}};
    const std::optional<PropertyList> list =
        PropertyList::parse(fixture::binaryPropertyList(shared));
    ASSERT_TRUE(list);
    const auto items = list->root().array();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 3u);
    EXPECT_EQ((*items)[2].string(), "x");
}

} // namespace
