#pragma once

#include <exception>
#include <map>
#include <string>

namespace platform {

/// The domain of errors made from `errno` values.
inline constexpr const char *NSPOSIXErrorDomain = "NSPOSIXErrorDomain";
/// The user-info key of an error's localized description.
inline constexpr const char *NSLocalizedDescriptionKey = "NSLocalizedDescription";

/// The platform's error value: a domain, a code and a user-info dictionary whose
/// description entry is the text shown to people. Thrown by operations that raise,
/// returned inside std::optional by those that answer an optional error.
class Error : public std::exception {
public:
    Error(std::string domain, long code, std::map<std::string, std::string> userInfo = {});

    /// A POSIX-domain error for `errorNumber`, its one user-info entry the strerror text.
    static Error posix(int errorNumber);
    /// posix(ENOTSUP): the item or its file system cannot take the change.
    static Error notSupported();
    /// posix(EINVAL): a value the operation cannot take.
    static Error invalidArgument();

    const std::string &domain() const { return m_domain; }
    long code() const { return m_code; }
    const std::map<std::string, std::string> &userInfo() const { return m_userInfo; }
    /// The description entry, else a generic text naming domain and code.
    std::string localizedDescription() const;
    /// As the platform prints an error: domain, code, description and user info.
    std::string printedForm() const;

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_domain;
    long m_code;
    std::map<std::string, std::string> m_userInfo;
    std::string m_what;
};

/// strerror_r's text for `errorNumber`, with ill-formed UTF-8 replaced.
std::string posixErrorText(int errorNumber);

} // namespace platform
