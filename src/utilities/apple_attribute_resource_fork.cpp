/*
 * Checks that the view has the attribute, then gives the fork reader a callback that fetches the
 * bytes, not the bytes themselves.
 */
#include "utilities/apple_attribute_resource_fork.h"

#include <utility>

std::optional<HfsResourceFork> resourceFork(std::shared_ptr<const AppleAttributeView> view) {
    if (!view || !view->hasExtendedAttribute(ResourceForkAttributeName))
        return std::nullopt;
    return HfsResourceFork(
        [view = std::move(view)] { return view->extendedAttribute(ResourceForkAttributeName); });
}
