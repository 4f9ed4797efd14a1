#pragma once

/// What kind of item a file is, as the sizes pane shows it.
enum class FileType { Regular = 0, SymbolicLink = 1, Alias = 2, Directory = 3, Package = 4 };
