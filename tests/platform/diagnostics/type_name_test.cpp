/*
 * Checks that unqualifiedTypeName strips namespaces, enclosing classes and function scopes from a
 * type's name, inside template arguments too. The small record types supply samples of these
 * scopes.
 */
#include "platform/diagnostics/type_name.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

struct GlobalRecord {};

namespace outer::inner {
struct Record {
    struct Nested {};
};
template <class A, class B> struct Pair {};
} // namespace outer::inner

namespace {
struct Hidden {};
} // namespace

TEST(UnqualifiedTypeName, DropsNamespacesAndEnclosingClassesEverywhere) {
    struct Local {};
    struct Case {
        // type_info objects can't be copied and live until the program ends, so a case holds a
        // reference.
        const std::type_info &type;
        std::string expected;
    };
    // std::string is an alias, so its expected text spells out basic_string and its arguments,
    // each without std.
    const Case cases[] = {
        {typeid(GlobalRecord), "GlobalRecord"},
        {typeid(outer::inner::Record), "Record"},
        {typeid(outer::inner::Record::Nested), "Nested"},
        {typeid(Hidden), "Hidden"},
        {typeid(outer::inner::Pair<outer::inner::Record, Hidden>), "Pair<Record, Hidden>"},
        {typeid(outer::inner::Pair<std::string, int>),
         "Pair<basic_string<char, char_traits<char>, allocator<char> >, int>"},
        {typeid(Local), "Local"},
        {typeid(int), "int"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::unqualifiedTypeName(c.type), c.expected) << c.type.name();
}

TEST(UnqualifiedTypeName, NamesTheDynamicTypeOfAValue) {
    struct Base {
        // Makes Base polymorphic; without a virtual function, typeid on a Base reference would
        // give the static type, Base.
        virtual ~Base() = default;
    };
    struct Derived : Base {};
    const Derived derived;
    const Base &base = derived;
    EXPECT_EQ(platform::unqualifiedTypeName(base), "Derived");
}
