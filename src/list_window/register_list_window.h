#pragma once

/// Makes the list window's own views creatable from its interface file. Main thread,
/// before the first window loads.
void registerListWindowViews();
