#pragma once

#include <string>
#include <typeinfo>

namespace platform {

/// The type's name as written in code, without namespaces or enclosing classes:
/// `app::ShowListWindow` gives "ShowListWindow", `a::Box<b::Item>` gives "Box<Item>".
std::string unqualifiedTypeName(const std::type_info &type);

/// The unqualified name of the dynamic type of `value`.
template <class T> std::string unqualifiedTypeName(const T &value) {
    return unqualifiedTypeName(typeid(value));
}

} // namespace platform
