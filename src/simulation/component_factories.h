#pragma once

namespace loopway
{
/// Enters every component store into EntityUtils' factory map. Call once at start-up, before any
/// level is built; calling it again does nothing new.
void RegisterAllComponentFactories();
} // namespace loopway
