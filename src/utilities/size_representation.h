#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// `byteCount` in KB, MB or GB (powers of 1024), for example "1.5 KB": at most two
/// fraction digits rounded half up, trailing fraction zeros dropped, in ICU's default
/// locale without grouping. Counts below 1024 bytes are KB too, and the unit is chosen
/// before rounding, so 1048575 bytes are "1024 KB". Nothing only when ICU cannot format.
std::optional<std::string> toSizeRepresentation(int64_t byteCount);
