#pragma once

namespace vantrel {

// Brings the main window to the front: the first top-level window whose
// toolbar is "MainToolbar" or whose title is the application's name, else
// the active window; restores it when minimised, raises and activates it.
// Answers whether a window was found.
bool bringMainWindowToFront();

} // namespace vantrel
