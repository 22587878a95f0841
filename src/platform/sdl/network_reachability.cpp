/*
 * Walks the system's interface list once and stops at the first entry that qualifies; a failed
 * query counts as offline.
 */
#include "platform/sdl/network_reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace loopway::platform
{
bool IsNetworkInterfaceUp()
{
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return false;
    bool up = false;
    for (const ifaddrs* entry = interfaces; entry && !up; entry = entry->ifa_next)
    {
        // getifaddrs can list an entry with a null address, so this test must come before the
        // family is read.
        if (!entry->ifa_addr || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        const bool running = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
        const int family = entry->ifa_addr->sa_family;
        up = running && (family == AF_INET || family == AF_INET6);
    }
    ::freeifaddrs(interfaces);
    return up;
}
} // namespace loopway::platform
