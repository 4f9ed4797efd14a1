#pragma once

/// Makes the info window's six panes creatable from its interface file. Main thread,
/// before the first window loads.
void registerInfoWindowPanes();
