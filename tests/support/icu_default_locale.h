#pragma once

#include <unicode/locid.h>

/// Sets ICU's default locale for the fixture's lifetime, so grouping and decimal
/// separators do not depend on the machine's locale.
class IcuDefaultLocale {
public:
    explicit IcuDefaultLocale(const char *name) : m_previous(icu::Locale::getDefault()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
    }
    ~IcuDefaultLocale() {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_previous, status);
    }
    IcuDefaultLocale(const IcuDefaultLocale &) = delete;
    IcuDefaultLocale &operator=(const IcuDefaultLocale &) = delete;

private:
    icu::Locale m_previous;
};
