#pragma once
// Behaviour: a component the frame loop calls. Override the calls you need.
//
// Life cycle (World runs it; every call happens at most once per frame and in this order):
//   Awake        when the behaviour exists and its object is first active in the hierarchy (at once
//                when added to, or cloned into, an active object).
//   OnEnable     right after Awake, and whenever it becomes enabled and active again.
//   Start        before its first Update, at the start of the Update phase of the first frame in
//                which it is enabled and active. Behaviours created during the Update phase start
//                on the next frame.
//   Update       once per frame while enabled and active, in creation order.
//   LateUpdate   once per frame after the after-Update sequences, same order, once started.
//   OnDisable    when it stops being enabled and active (also right before OnDestroy).
//   OnDestroy    when its object is destroyed, if Awake ran.
//   OnApplicationPause(paused)  when the World is paused or resumed, to every behaviour that has
//                awoken and is on an object active in the hierarchy.
// Deactivating the object (not just disabling the behaviour) stops the behaviour's sequences, and a
// sequence cannot be started on a behaviour whose object is inactive.

#include "engine/core/sequence.h"
#include "engine/scene/component.h"

namespace loopway::engine
{
class Behaviour : public Component
{
  public:
    /// Enabled flag of this behaviour alone (the object's activation is separate).
    bool IsEnabled() const { return mEnabled; }
    /// Enabling or disabling calls OnEnable/OnDisable when the object is active in the hierarchy.
    void SetEnabled(bool enabled);
    /// Enabled, on an object active in the hierarchy, and not destroyed: Update is called.
    bool IsActiveAndEnabled() const;

    /// Starts a sequence owned by this behaviour (runs it at once up to its first wait). On an
    /// inactive object it logs an error and returns an invalid handle.
    SequenceHandle StartSequence(Sequence sequence);
    /// Stops one of this behaviour's sequences.
    void StopSequence(SequenceHandle handle) { mSequences.Stop(handle); }
    /// Stops every sequence of this behaviour; safe from inside one of them.
    void StopAllSequences() { mSequences.StopAll(); }
    /// True while the sequence is pending on this behaviour.
    bool IsSequenceRunning(SequenceHandle handle) const { return mSequences.IsRunning(handle); }
    /// The behaviour's runner (the frame loop resumes it).
    SequenceRunner& Sequences() { return mSequences; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }

  protected:
    Behaviour() = default;
    /// A clone keeps the enabled flag; sequences and life-cycle state start fresh.
    Behaviour(const Behaviour& other) : Component(other), mEnabled(other.mEnabled) {}

  private:
    friend class World;
    friend class SceneObject;
    bool mEnabled = true;
    bool mAwoken = false;
    bool mEnableDelivered = false; // OnEnable ran and OnDisable has not yet
    bool mStarted = false;
    std::size_t mBehaviourIndex = 0; // position in the World's behaviour list
    SequenceRunner mSequences;
};
} // namespace loopway::engine
