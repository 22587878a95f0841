#pragma once
// Rendering layers by name: an id per name and a draw order (lower draws first).

#include <string>
#include <string_view>
#include <vector>

namespace loopway::engine
{
class LayerRegistry
{
  public:
    static constexpr int DEFAULT_LAYER = 0; // named "Default", draw order 0
    static constexpr int INVALID_LAYER = -1;

    LayerRegistry();
    /// Registers a layer; the name must be new. Returns its id.
    int Add(std::string_view name, int drawOrder);
    /// The id of a layer, or INVALID_LAYER for an unknown name.
    int IdOf(std::string_view name) const;
    /// Draw order of a layer id (asserts on an unknown id).
    int DrawOrder(int id) const;
    /// Name of a layer id (asserts on an unknown id).
    const std::string& NameOf(int id) const;
    bool IsValid(int id) const { return id >= 0 && static_cast<std::size_t>(id) < mLayers.size(); }
    std::size_t Count() const { return mLayers.size(); }

  private:
    struct Layer
    {
        std::string Name;
        int DrawOrder;
    };
    std::vector<Layer> mLayers;
};
} // namespace loopway::engine
