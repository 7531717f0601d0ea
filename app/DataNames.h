// The rule every data name meets before the archive looks for it as a loose file: whatever
// table, script or save it came from, a name stays inside the working folder and its data
// folders. Inner "/" (and "\") separators are allowed, so the data folders' own sub-folders
// are reached by names such as "event/door.lua".
#pragma once

#include <string_view>

// True when the CP932 name stays inside the data folders: not absolute ("/x", "\x"), no ".."
// part (between separators, either kind), no drive or other ":", no control byte. Scanned by
// CP932 characters, so a double-byte character's 0x5C trail byte is no separator.
bool IsInsideDataName(std::string_view cp932);

// The same test with a diagnostic for a refused name (once per name, so a name asked for every
// frame does not flood the output).
bool AcceptDataName(std::string_view cp932);
