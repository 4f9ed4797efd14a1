#pragma once

#include <any>
#include <optional>
#include <string>

/// The text of a size field: a `FileSize` as its on-disk amount and its exact logical
/// byte count, grouped in ICU's default locale.
class FileSizeFormatter {
public:
    /// "Unknown File Size" for the undetermined size; "<allocated amount> (<actual> bytes
    /// used)" for any other `FileSize`; `nilReturnValue()` for no value or any other value.
    std::optional<std::string> string(const std::any &value) const;

    /// Parsing keeps the text itself as the object value, so editing a size field never
    /// yields a `FileSize`. Never fails and never sets `errorDescription`.
    bool getObjectValue(std::any *object, const std::string &text,
                        std::string *errorDescription) const;

    /// The text for a value that is not a `FileSize`; absent by default.
    const std::optional<std::string> &nilReturnValue() const { return m_nilReturnValue; }
    void setNilReturnValue(std::optional<std::string> text) { m_nilReturnValue = std::move(text); }

private:
    std::optional<std::string> m_nilReturnValue;
};
