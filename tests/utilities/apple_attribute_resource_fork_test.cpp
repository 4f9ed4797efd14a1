/*
 * Checks that a resource fork reader made from an attribute view exists only when the view holds
 * the resource fork attribute, fetches that attribute again for each query, and shares ownership
 * of the view. A fake view with an editable attribute map takes the place of a file, filled with
 * forks that carry a single vers resource.
 */
#include "utilities/apple_attribute_resource_fork.h"

#include "support/fake_views.h"

#include "support/resource_fork_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

QByteArray versionFork(const QByteArray &version) {
    return resource_fork_writer::write({{"vers", {{version}}}}).bytes;
}

TEST(AppleAttributeResourceFork, AbsentWithoutTheResourceForkAttribute) {
    auto view = std::make_shared<FakeAppleView>();
    view->attributes[FinderInfoAttributeName] = QByteArray(32, '\0');
    // This name only begins like the fork's, so matching by prefix would find a fork here.
    view->attributes["com.apple.ResourceFork.backup"] = versionFork("1.0");
    EXPECT_FALSE(resourceFork(view));
    EXPECT_FALSE(resourceFork(nullptr));
}

TEST(AppleAttributeResourceFork, ReadsTheAttributeAnewThroughTheView) {
    auto view = std::make_shared<FakeAppleView>();
    view->attributes[ResourceForkAttributeName] = versionFork("1.0");
    std::optional<HfsResourceFork> fork = resourceFork(view);
    ASSERT_TRUE(fork);
    EXPECT_THAT(fork->resources("vers"), ElementsAre("1.0"));

    view->attributes[ResourceForkAttributeName] = versionFork("2.0");
    EXPECT_THAT(fork->resources("vers"), ElementsAre("2.0"));

    view->attributes.erase(ResourceForkAttributeName);
    EXPECT_THAT(fork->resources("vers"), IsEmpty());
}

TEST(AppleAttributeResourceFork, ReaderKeepsItsViewAlive) {
    auto view = std::make_shared<FakeAppleView>();
    view->attributes[ResourceForkAttributeName] = versionFork("1.0");
    std::optional<HfsResourceFork> fork = resourceFork(view);
    // A weak pointer watches the view without prolonging its life, so after the reset only the
    // reader can be holding it.
    const std::weak_ptr<FakeAppleView> watched = view;
    view.reset();
    ASSERT_FALSE(watched.expired());
    EXPECT_THAT(fork->resources("vers"), ElementsAre("1.0"));
    fork.reset();
    EXPECT_TRUE(watched.expired());
}

} // namespace
