#pragma once

#include <QIcon>

#include <memory>
#include <string>

namespace platform {

/// An image as the workspace hands it out: which themed icon to show, not the icon
/// itself, so it can be made, copied and compared on any thread. Qt's icons belong to
/// the main thread; there `icon()` makes the icon once per kind and shares it.
class Image {
public:
    /// What stands in when the theme has neither of the image's names.
    enum class Fallback { File, Folder };

    /// No image.
    Image() = default;
    Image(std::string themeName, std::string genericThemeName, Fallback fallback);

    bool isNull() const { return !m_names; }
    /// Equal for images of one kind, which show the same icon; empty for no image.
    const std::string &cacheKey() const;

    /// The icon, made on the first call for the image's kind and shared by every later
    /// one. Main thread only: elsewhere, and for no image, a null icon.
    QIcon icon() const;

    /// Images are the same when they show the same icon; two missing images are too.
    friend bool operator==(const Image &a, const Image &b) {
        return a.m_names == b.m_names || a.cacheKey() == b.cacheKey();
    }

private:
    struct Names {
        std::string themeName;
        std::string genericThemeName;
        Fallback fallback;
        std::string cacheKey;
    };
    // Shared by the copies: a list holds one image per row, most of them of a few kinds.
    std::shared_ptr<const Names> m_names;
};

} // namespace platform
