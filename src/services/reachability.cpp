#include "services/reachability.h"

namespace loopway
{
Reachability::Source& Reachability::CurrentSource()
{
    static Source source;
    return source;
}

bool Reachability::IsInternetReachable()
{
    const Source& source = CurrentSource();
    return source ? source() : true;
}

void Reachability::SetSource(Source source)
{
    CurrentSource() = std::move(source);
}
} // namespace loopway
