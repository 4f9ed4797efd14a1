#pragma once

/// Makes the program's own classes creatable by class name from its interface files:
/// the controls, the info window's six panes and the list window's views. The program,
/// the tests and the benchmarks call it once, on the main thread, before loading any.
void registerInterfaceClasses();
