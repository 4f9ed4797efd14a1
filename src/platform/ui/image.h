#pragma once

#include <QIcon>

namespace platform {

/// An image as the workspace hands it out; on Linux a themed or generic icon.
class Image {
public:
    Image() = default;
    explicit Image(QIcon icon) : m_icon(std::move(icon)) {}

    const QIcon &icon() const { return m_icon; }
    bool isNull() const { return m_icon.isNull(); }

private:
    QIcon m_icon;
};

} // namespace platform
