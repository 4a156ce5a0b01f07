// The information dialog's resources: its form description (FINFO_FORM) and
// its picture (FINFO_PICTURE). Resources of the DLL on Windows, data linked
// into the library elsewhere; the same files in both cases.
#ifndef VANDMOD_DIALOG_INFO_RESOURCES_H
#define VANDMOD_DIALOG_INFO_RESOURCES_H

#include <string>

// The bytes of the named resource; empty if there is none.
std::string InfoResource(const char* name);

#endif
