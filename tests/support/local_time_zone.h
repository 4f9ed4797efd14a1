#pragma once

// Sets the local time zone, for Qt's local time (the TZ variable) and for ICU's default
// zone, for the fixture's lifetime, so that dates near clock changes do not depend on
// the machine's zone.

#include <unicode/timezone.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

class LocalTimeZone {
public:
    explicit LocalTimeZone(const char *zone) {
        if (const char *previous = std::getenv("TZ"))
            m_previousVariable = previous;
        setenv("TZ", zone, 1);
        tzset();
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(zone));
    }
    ~LocalTimeZone() {
        if (m_previousVariable)
            setenv("TZ", m_previousVariable->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        icu::TimeZone::adoptDefault(m_previousZone.release());
    }
    LocalTimeZone(const LocalTimeZone &) = delete;
    LocalTimeZone &operator=(const LocalTimeZone &) = delete;

private:
    std::optional<std::string> m_previousVariable;
    std::unique_ptr<icu::TimeZone> m_previousZone{icu::TimeZone::createDefault()};
};
