#pragma once

// The text of a classic four-character code (HFS type and creator codes).

#include <cstdint>
#include <optional>
#include <string>

/// The code's four bytes, most significant first, as Mac OS Roman characters in UTF-8.
/// NUL bytes are padding and show as nothing; every other byte, blanks and control
/// characters included, is kept. Nil for no code and for a code whose text is empty (0).
std::optional<std::string> stringFromCode(std::optional<std::uint32_t> code);
