#pragma once

#include <iosfwd>

#include "platform/content/json_cursor.h"

namespace platform {

class App;

// The whole observable state of an App as one JSON document: the frame, the clock, every object
// with its placement and every registered field of its components, the shared values, the
// preferences, the interface's GUI boxes and cursor, and the log.
Json dumpState(App& app);

// The same document written to `out` one object at a time, so that memory stays near the size of
// one object's part rather than of the whole document. False if the stream failed.
bool writeState(App& app, std::ostream& out);

}  // namespace platform
