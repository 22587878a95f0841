#pragma once

namespace loopway
{
/// Base of every system. The constructor takes the Scene and caches the stores and objects the
/// system uses; RunFrame never looks them up.
class Processor
{
  public:
    virtual ~Processor() = default;
    /// One frame of the system: walks its primary store densely once.
    virtual void RunFrame() = 0;
    /// Called once by Scene::Teardown, in run order; a system that subscribed to events unsubscribes here.
    virtual void Teardown() {}
};
} // namespace loopway
