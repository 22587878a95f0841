#pragma once
// Whether the device can reach the internet. The platform installs its own test; until then (and
// on the desktop) the internet counts as reachable. Tests install a fixed answer.

#include <functional>

namespace loopway
{
class Reachability
{
  public:
    using Source = std::function<bool()>;

    static bool IsInternetReachable();
    /// Installs the test that answers; an empty source means "always reachable".
    static void SetSource(Source source);

  private:
    static Source& CurrentSource();
};
} // namespace loopway
