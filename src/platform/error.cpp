/*
 * Builds error values whose message is composed once, at construction, so what() can return a
 * pointer that stays valid as long as the unmodified error does. The POSIX factories store the
 * system's text under the description key, where localizedDescription() finds it before trying its
 * generic wording.
 */
#include "platform/error.h"

#include <QString>

#include <cerrno>
#include <cstring>

namespace platform {

// m_what must stay declared after the other members: localizedDescription() reads them, and
// members are initialized in declaration order.
Error::Error(std::string domain, long code, std::map<std::string, std::string> userInfo)
    : m_domain(std::move(domain)), m_code(code), m_userInfo(std::move(userInfo)),
      m_what(localizedDescription()) {}

Error Error::posix(int errorNumber) {
    return Error(NSPOSIXErrorDomain, errorNumber,
                 {{NSLocalizedDescriptionKey, posixErrorText(errorNumber)}});
}

Error Error::notSupported() {
    return posix(ENOTSUP);
}

Error Error::invalidArgument() {
    return posix(EINVAL);
}

std::string Error::localizedDescription() const {
    if (auto it = m_userInfo.find(NSLocalizedDescriptionKey); it != m_userInfo.end())
        return it->second;
    return "The operation couldn't be completed. (" + m_domain + " error " +
           std::to_string(m_code) + ".)";
}

std::string Error::printedForm() const {
    std::string entries;
    // The map iterates in key order, so keys b and a print as "a=1, b=2" whatever order they were
    // given in.
    for (const auto &[key, value] : m_userInfo)
        entries += (entries.empty() ? "" : ", ") + key + "=" + value;
    return "Error Domain=" + m_domain + " Code=" + std::to_string(m_code) + " \"" +
           localizedDescription() + "\" UserInfo={" + entries + "}";
}

std::string posixErrorText(int errorNumber) {
    char buffer[256];
    // GNU strerror_r may answer a static string instead of filling the buffer.
    const char *text = strerror_r(errorNumber, buffer, sizeof buffer);
    return QString::fromUtf8(text).toStdString();
}

} // namespace platform
