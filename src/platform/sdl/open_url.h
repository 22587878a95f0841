#pragma once
// Opening a web address in the system browser (the menu's legal pages).

#include <string>

namespace loopway::platform
{
/// Asks the system to open the address; a failure is logged with SDL's reason and otherwise ignored.
/// Only http and https addresses are passed on (anything else is refused with a log line).
bool OpenUrl(const std::string& url);
} // namespace loopway::platform
