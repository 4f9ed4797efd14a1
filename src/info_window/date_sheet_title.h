#pragma once

#include "info_window/info_window_types.h"

#include <QString>

/// The title of a date sheet for the date it edits: "Creation Date", "Last Modified
/// Date", "Last Accessed Date" or "Last Backup Date".
QString dateSheetTitle(TimestampType type);
