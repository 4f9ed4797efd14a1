#include "utilities/apple_attribute_resource_fork.h"

#include "resource_fork_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// A Finder view whose extended attributes the test sets and changes.
class FakeFinderView final : public AppleAttributeView {
public:
    std::map<std::string, QByteArray> attributes;

    std::optional<std::string> comments() const override { return std::nullopt; }
    bool isStationary() const override { return false; }
    platform::Image icon() const override { return {}; }
    std::optional<std::string> creatorCode() const override { return std::nullopt; }
    std::optional<std::string> typeCode() const override { return std::nullopt; }
    std::unordered_set<FinderTag> tags() const override { return {}; }
    std::optional<std::string> kind() const override { return std::nullopt; }
    bool isLocked() const override { return false; }
    bool isNameLocked() const override { return false; }
    bool isExtensionHidden() const override { return false; }
    bool isAlias() const override { return false; }
    bool isPackage() const override { return false; }
    std::optional<Date> lastBackupDate() const override { return std::nullopt; }
    bool hasExtendedAttribute(const std::string &named) const override {
        return attributes.contains(named);
    }
    std::optional<QByteArray> extendedAttribute(const std::string &named) const override {
        const auto found = attributes.find(named);
        return found == attributes.end() ? std::nullopt : std::optional(found->second);
    }
};

QByteArray versionFork(const QByteArray &version) {
    return resource_fork_writer::write({{"vers", {{version}}}}).bytes;
}

TEST(AppleAttributeResourceFork, AbsentWithoutTheResourceForkAttribute) {
    auto view = std::make_shared<FakeFinderView>();
    view->attributes[FinderInfoAttributeName] = QByteArray(32, '\0');
    view->attributes["com.apple.ResourceFork.backup"] = versionFork("1.0");
    EXPECT_FALSE(resourceFork(view));
    EXPECT_FALSE(resourceFork(nullptr));
}

TEST(AppleAttributeResourceFork, ReadsTheAttributeAnewThroughTheView) {
    auto view = std::make_shared<FakeFinderView>();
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
    auto view = std::make_shared<FakeFinderView>();
    view->attributes[ResourceForkAttributeName] = versionFork("1.0");
    std::optional<HfsResourceFork> fork = resourceFork(view);
    const std::weak_ptr<FakeFinderView> watched = view;
    view.reset();
    ASSERT_FALSE(watched.expired());
    EXPECT_THAT(fork->resources("vers"), ElementsAre("1.0"));
    fork.reset();
    EXPECT_TRUE(watched.expired());
}

} // namespace
