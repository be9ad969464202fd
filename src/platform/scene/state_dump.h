#pragma once
// The world's state as JSON (the runner's --dump and --trace) and field overrides by
// "PATH:Type.field=VALUE", or "Type.field=VALUE" for a registered static value (the runner's --set).
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace leaprun {

// {"path", "name", "active", "activeInHierarchy", "tag", "layer", "position", "rotation",
//  "components": [{"type", "enabled", "updateOrder" (types with per-frame hooks), "fields": {...}}]}
Json dumpObject(const GameObject& object);
// {"frame", "time", "timeScale", "scene", "level" (the scene's level record, when its file has one),
//  "objects": [every object, depth first], "updates": the update order,
//  "statics": {"Type": {"field": value}}}
Json dumpWorld(const World& world);
// One object list for the named paths (missing ones are skipped).
Json dumpObjects(const World& world, const std::vector<std::string>& paths);
// The live components with per-frame hooks as "PATH:Type", in the order those hooks run (World::
// updateOrder); given paths, only those objects'.
Json dumpUpdateOrder(const World& world, const std::vector<std::string>* paths = nullptr);

// Applies "PATH:Type.field=VALUE" or "Type.field=VALUE" (VALUE is JSON; anything else is taken as a
// string). Returns an error naming the unknown path, type or field, or empty on success.
std::string applyFieldOverride(World& world, const std::string& assignment);
// Whether an assignment names an object (PATH:...) rather than a game-wide value.
bool namesObject(const std::string& assignment);
// Applies an object assignment to a scene built but not yet live, as if its file had said so, when
// PATH names one of its objects (`applied` tells). Returns the error, or empty.
std::string applyStagedOverride(World& world, const std::vector<GameObject*>& staged, const std::string& assignment,
                                bool& applied);

}  // namespace leaprun
