#pragma once
// The value handle of one simulated thing. Ids are small and reused first in, first out, so a
// handle stays meaningful for as long as its entity lives; it must not be kept past its destruction.

#include <cstdint>

namespace loopway
{
/// Handle of one entity: Id 0 to Config::MAX_ENTITIES - 1 while live, INVALID_ENTITY otherwise.
struct Entity
{
    static constexpr std::int32_t INVALID_ENTITY = -1;

    std::int32_t Id = INVALID_ENTITY;

    /// True unless this is the invalid handle.
    constexpr bool IsValid() const { return Id != INVALID_ENTITY; }
    /// The handle that names no entity (what a full manager or store hands back).
    static constexpr Entity Invalid() { return Entity{INVALID_ENTITY}; }

    constexpr bool operator==(const Entity&) const = default;
};
} // namespace loopway
