#pragma once

namespace platform {

/// Makes themed icons findable where the platform names no icon theme (the offscreen
/// platform, a bare X session): the freedesktop icon folders are searched and Adwaita,
/// else hicolor, is the theme. A theme the desktop chose is left as it is; hicolor, which
/// Qt names when no desktop chose any, is not such a choice. Main thread
/// only; later calls do nothing.
void useDesktopIconTheme();

} // namespace platform
