#pragma once

// The resource fork of a Finder attribute view, read through the view's own
// extended-attribute operations.

#include "utilities/attribute_views.h"
#include "utilities/hfs_resource_fork.h"

#include <memory>
#include <optional>

/// The extended attribute that holds a file's classic resource fork.
inline constexpr const char *ResourceForkAttributeName = "com.apple.ResourceFork";

/// Absent unless the view has the resource-fork attribute (or the view is null). The
/// reader keeps the view alive and reads the attribute anew through it on every call.
std::optional<HfsResourceFork> resourceFork(std::shared_ptr<const AppleAttributeView> view);
