#pragma once
// Finds references that live scene parts keep into template trees, through the listed references
// (References, see component.h) and, for fields nobody listed, by reading each component's bytes.
//
// The rules it checks:
//   - A clone keeps no reference into the tree it was cloned from, not even to its root.
//   - A live component refers to a template only as a prefab: the root object of a template tree,
//     held to be cloned. A child object, a transform or a component inside a template is a fault: the
//     holder would read or change the template instead of its own copy.
//   - Every other listed reference names a part of the World that is still there (not destroyed).
// The byte scan flags a pointer-sized word of a live component that points into a template's part and
// equals the word at the same offset in a template component of the same type: a copied field that
// nothing remapped. Comparing with the template keeps stray bytes (padding) from ever matching.

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace loopway::test
{
inline std::string TypeName(const engine::Component& component)
{
    const char* mangled = typeid(component).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                 std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(mangled);
}

inline std::string PathOf(const engine::SceneObject& object)
{
    const engine::SceneObject* parent = object.Parent();
    return parent ? PathOf(*parent) + "/" + object.Name() : object.Name();
}

inline void ForEachObject(const engine::SceneObject& root,
                          const std::function<void(const engine::SceneObject&)>& f)
{
    f(root);
    for (std::size_t i = 0; i < root.ChildCount(); ++i)
        ForEachObject(root.Child(i), f);
}

inline void ForEachRoot(const engine::World& world, const std::function<void(const engine::SceneObject&)>& f)
{
    for (std::size_t i = 0; i < world.RootCount(); ++i)
        f(world.Root(i));
}

/// What a component's list names, in order (a transform counts as its object).
class ListedReferences final : public engine::ReferenceVisitor
{
  public:
    struct Target
    {
        const engine::SceneObject* Object = nullptr;
        const engine::Component* Component = nullptr;
        bool operator==(const Target&) const = default;
    };
    static std::vector<Target> Of(engine::Component& component)
    {
        ListedReferences visitor;
        component.VisitReferences(visitor);
        return std::move(visitor.mFound);
    }

  private:
    engine::SceneObject* VisitObject(engine::SceneObject* object) override
    {
        mFound.push_back({object, nullptr});
        return object;
    }
    engine::Component* VisitComponent(engine::Component* component) override
    {
        mFound.push_back({nullptr, component});
        return component;
    }
    std::vector<Target> mFound;
};

/// Every part of a World at one moment, and which of them belong to which template tree.
class TemplateReferenceCheck
{
  public:
    explicit TemplateReferenceCheck(const engine::World& world)
    {
        ForEachRoot(world,
                    [&](const engine::SceneObject& root) { Add(root, root.IsTemplate() ? &root : nullptr); });
        std::sort(mRanges.begin(), mRanges.end(),
                  [](const Range& a, const Range& b) { return a.Begin < b.Begin; });
    }

    /// Faults of every live component in the World (see the file comment).
    std::vector<std::string> LiveFaults() const
    {
        std::vector<std::string> faults;
        for (const auto& [object, templ] : mTemplateOf)
            if (!templ)
                CheckObject(*object, nullptr, faults);
        return faults;
    }

    /// Faults of a clone of templ: those of LiveFaults for its parts, and any reference into templ's
    /// tree at all. Both trees must be in the World this check was made from.
    std::vector<std::string> CloneFaults(const engine::SceneObject& clone,
                                         const engine::SceneObject& templ) const
    {
        std::vector<std::string> faults;
        ForEachObject(clone, [&](const engine::SceneObject& object) { CheckObject(object, &templ, faults); });
        return faults;
    }

  private:
    struct Range
    {
        std::uintptr_t Begin = 0, End = 0;
        const engine::SceneObject* Root = nullptr; // the template tree it belongs to
    };

    static std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
    static const void* Start(const engine::Component& c) { return dynamic_cast<const void*>(&c); }

    void Add(const engine::SceneObject& object, const engine::SceneObject* templateRoot)
    {
        mTemplateOf[&object] = templateRoot;
        if (templateRoot)
            mRanges.push_back(
                {Address(&object), Address(&object) + sizeof(engine::SceneObject), templateRoot});
        for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        {
            const engine::Component& c = object.ComponentAt(i);
            mComponentOwner[&c] = &object;
            if (templateRoot)
            {
                mRanges.push_back({Address(Start(c)), Address(Start(c)) + c.ObjectSize(), templateRoot});
                mTemplateComponents[std::type_index(typeid(c))].push_back(&c);
            }
        }
        if (templateRoot)
        {
            engine::ObjectRef ref = object.Ref();
            std::array<unsigned char, sizeof(engine::ObjectRef)> bytes;
            std::memcpy(bytes.data(), &ref, sizeof ref);
            mTemplateRefs.emplace(bytes, templateRoot);
        }
        for (std::size_t i = 0; i < object.ChildCount(); ++i)
            Add(object.Child(i), templateRoot);
    }

    /// The template tree a part of the World belongs to (null: live, or not a known part).
    const engine::SceneObject* TemplateOf(const engine::SceneObject* object) const
    {
        auto it = mTemplateOf.find(object);
        return it == mTemplateOf.end() ? nullptr : it->second;
    }
    const Range* RangeAt(std::uintptr_t address) const
    {
        auto it = std::upper_bound(mRanges.begin(), mRanges.end(), address,
                                   [](std::uintptr_t a, const Range& r) { return a < r.Begin; });
        if (it == mRanges.begin())
            return nullptr;
        --it;
        return address < it->End ? &*it : nullptr;
    }

    void CheckObject(const engine::SceneObject& object, const engine::SceneObject* source,
                     std::vector<std::string>& faults) const
    {
        for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        {
            engine::Component& c = object.ComponentAt(i);
            const std::string where = TypeName(c) + " on " + PathOf(object);
            CheckListed(c, where, source, faults);
            CheckBytes(c, where, source, faults);
        }
    }

    void CheckListed(engine::Component& c, const std::string& where, const engine::SceneObject* source,
                     std::vector<std::string>& faults) const
    {
        const auto listed = ListedReferences::Of(c);
        for (std::size_t k = 0; k < listed.size(); ++k)
        {
            const std::string field = where + ", listed reference " + std::to_string(k);
            const engine::SceneObject* target = listed[k].Object;
            if (const engine::Component* component = listed[k].Component)
            {
                auto owner = mComponentOwner.find(component);
                if (owner == mComponentOwner.end())
                {
                    faults.push_back(field + ": a component that is not in the World");
                    continue;
                }
                target = owner->second;
            }
            if (!mTemplateOf.contains(target))
            {
                faults.push_back(field + ": an object that is not in the World");
                continue;
            }
            const engine::SceneObject* templ = TemplateOf(target);
            if (templ && templ == source)
                faults.push_back(field + ": points into the template it was cloned from (" + PathOf(*target) +
                                 ")");
            else if (templ && (listed[k].Component || target != templ))
                faults.push_back(field + ": points inside the template " + PathOf(*target) +
                                 " (only a template's root may be held, as a prefab)");
        }
    }

    void CheckBytes(const engine::Component& c, const std::string& where, const engine::SceneObject* source,
                    std::vector<std::string>& faults) const
    {
        const auto* bytes = static_cast<const unsigned char*>(Start(c));
        const std::size_t size = c.ObjectSize();
        auto sameType = mTemplateComponents.find(std::type_index(typeid(c)));
        auto copiedFromTemplate = [&](std::size_t offset, std::size_t width)
        {
            if (sameType == mTemplateComponents.end())
                return false;
            for (const engine::Component* t : sameType->second)
                if (t != &c && std::memcmp(static_cast<const unsigned char*>(Start(*t)) + offset,
                                           bytes + offset, width) == 0)
                    return true;
            return false;
        };
        for (std::size_t offset = 0; offset + sizeof(void*) <= size; offset += alignof(void*))
        {
            std::uintptr_t word;
            std::memcpy(&word, bytes + offset, sizeof word);
            const Range* range = RangeAt(word);
            const bool prefab = range && word == Address(range->Root) && range->Root != source;
            if (range && !prefab && copiedFromTemplate(offset, sizeof word))
                faults.push_back(where + ", bytes at offset " + std::to_string(offset) +
                                 ": an unlisted field still points into the template " +
                                 PathOf(*range->Root));
            if (offset + sizeof(engine::ObjectRef) > size)
                continue;
            std::array<unsigned char, sizeof(engine::ObjectRef)> ref;
            std::memcpy(ref.data(), bytes + offset, ref.size());
            auto it = mTemplateRefs.find(ref);
            if (it != mTemplateRefs.end() && copiedFromTemplate(offset, ref.size()))
                faults.push_back(where + ", bytes at offset " + std::to_string(offset) +
                                 ": an unlisted ObjectRef still names a part of the template " +
                                 PathOf(*it->second));
        }
    }

    std::map<const engine::SceneObject*, const engine::SceneObject*> mTemplateOf; // null: live
    std::map<const engine::Component*, const engine::SceneObject*> mComponentOwner;
    std::vector<Range> mRanges; // template parts' memory, sorted
    std::map<std::type_index, std::vector<const engine::Component*>> mTemplateComponents;
    std::map<std::array<unsigned char, sizeof(engine::ObjectRef)>, const engine::SceneObject*> mTemplateRefs;
};
} // namespace loopway::test
