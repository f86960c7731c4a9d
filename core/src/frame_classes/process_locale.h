// The process locale of the window program.
#pragma once

namespace kestrune {

// Takes the user's locale from the environment (LC_ALL, LC_*, LANG), so that what the toolkit
// and the system draw themselves — GTK's file and folder choosers among them — speaks the user's
// language, then puts the number conventions back to the C locale's: numbers are read and
// written with a dot whatever the user's locale. Returns whether the environment's locale could
// be used; when it cannot, the process keeps the C locale. Call it before any window exists.
bool use_environment_locale();

}  // namespace kestrune
