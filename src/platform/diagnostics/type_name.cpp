#include "platform/diagnostics/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace platform {

namespace {

std::string demangled(const char *name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> text(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

// Index where the qualifier that ends just before `end` begins: walks back over
// balanced brackets, such as "(anonymous namespace)" or a template's arguments, and
// stops at the start or at a separator of the enclosing argument list.
std::size_t qualifierStart(const std::string &text, std::size_t end) {
    int depth = 0;
    std::size_t index = end;
    while (index > 0) {
        const char c = text[index - 1];
        if (c == ')' || c == '>') {
            ++depth;
        } else if (c == '(' || c == '<') {
            if (depth == 0)
                break;
            --depth;
        } else if (depth == 0 && (c == ',' || c == ' ')) {
            break;
        }
        --index;
    }
    return index;
}

} // namespace

std::string unqualifiedTypeName(const std::type_info &type) {
    std::string text = demangled(type.name());
    for (std::size_t colons = text.find("::"); colons != std::string::npos;
         colons = text.find("::")) {
        const std::size_t start = qualifierStart(text, colons);
        text.erase(start, colons + 2 - start);
    }
    return text;
}

} // namespace platform
