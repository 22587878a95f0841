/*
 * Keeps the layers in one vector whose index is the layer id; entries are only appended, so an id
 * keeps its meaning once handed out.
 */
#include "engine/scene/layers.h"

#include "engine/core/assert.h"

namespace loopway::engine
{
LayerRegistry::LayerRegistry()
{
    // Fills index 0, so DEFAULT_LAYER is valid before any Add.
    mLayers.push_back({"Default", 0});
}

int LayerRegistry::Add(std::string_view name, int drawOrder)
{
    LOOPWAY_ASSERT(!name.empty(), "a layer needs a name");
    LOOPWAY_ASSERT(IdOf(name) == INVALID_LAYER, "this layer name is already registered");
    mLayers.push_back({std::string(name), drawOrder});
    // With only "Default" present, the first Add returns 1.
    return static_cast<int>(mLayers.size() - 1);
}

int LayerRegistry::IdOf(std::string_view name) const
{
    for (std::size_t i = 0; i < mLayers.size(); ++i)
        if (mLayers[i].Name == name)
            return static_cast<int>(i);
    return INVALID_LAYER;
}

int LayerRegistry::DrawOrder(int id) const
{
    LOOPWAY_ASSERT(IsValid(id), "DrawOrder of an unknown layer id");
    return mLayers[static_cast<std::size_t>(id)].DrawOrder;
}

const std::string& LayerRegistry::NameOf(int id) const
{
    LOOPWAY_ASSERT(IsValid(id), "NameOf an unknown layer id");
    return mLayers[static_cast<std::size_t>(id)].Name;
}
} // namespace loopway::engine
