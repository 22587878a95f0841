#pragma once
// The desktop's internet test: whether any network interface other than loopback is up and has an
// address (getifaddrs). It cannot tell a captive portal from the internet; it answers "could be
// online", which is what the game's offline notices need.

namespace loopway::platform
{
/// True when a non-loopback interface is up, running and has an IPv4 or IPv6 address.
bool IsNetworkInterfaceUp();
} // namespace loopway::platform
