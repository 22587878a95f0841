#pragma once
// Renders analytics parameters for the debug log: { "key": "value", "nested": { ... } }.
// Only for reading by people; nothing parses it back.

#include "services/event_parameters.h"

#include <string>

namespace loopway
{
class JsonUtils
{
  public:
    /// "{ " entries joined by ", " " }"; each entry "\"key\": value", a value in quotes unless it is
    /// a nested map (rendered the same way). Booleans read "true"/"false"; an empty map is "{  }".
    static std::string ToJsonString(const EventParameters& parameters);
    /// The same text appended to `out` (a kept buffer does not allocate once it is large enough).
    static void AppendJsonString(std::string& out, const EventParameters& parameters);
};
} // namespace loopway
