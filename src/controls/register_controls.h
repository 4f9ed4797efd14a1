#pragma once

/// Makes the program's own controls (ImmutableButton, LocalizedTextField) creatable by
/// class name from interface files. Main thread, before the first interface is loaded.
void registerControls();
