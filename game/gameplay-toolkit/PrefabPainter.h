#pragma once
// The settings of the editor tool that scatters copies of templates over
// surfaces. While the game runs it only holds them; the tool itself is not
// part of the running game. Templates are named by resource path, layer
// masks are bit sets (-1: all layers).

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
template <class T>
class TypeBuilder;
}  // namespace host

class PrefabPainter : public host::Component {
public:
    enum class HandleType : int32_t { CIRCLE = 0, CUBE = 1, SPHERE = 2 };
    enum class SpawnOrigin : int32_t { CENTRE = 0, BOTTOM = 1 };
    // Right comes before left here, unlike the toolkit's other direction enums.
    enum class RotationDirection : int32_t {
        UP = 0,
        DOWN = 1,
        FORWARD = 2,
        BACKWARD = 3,
        RIGHT = 4,
        LEFT = 5
    };

    // Registers the nested enums and the component.
    static void Register();
    static void Reflect(host::TypeBuilder<PrefabPainter>& type);

    std::vector<std::string> prefabToSpawn;
    std::vector<float> randomWeights;
    host::Ref<host::GameObject> spawnParent;
    int32_t mask = -1;
    int32_t layersToCheckContact = -1;
    bool snapYToSurface = false;
    float spawnTime = 0.1f;
    int32_t maxSpawnAttempts = 10;
    bool allowOverlap = false;
    bool rotateAlignToSurface = false;
    bool noContact = false;
    host::Vector3 spawnOffset;
    host::Color handleColour{1, 0, 0, 1};
    HandleType handleType = HandleType::CIRCLE;
    SpawnOrigin spawnOrigin = SpawnOrigin::CENTRE;
    RotationDirection rotationDirection = RotationDirection::UP;
    bool spawnOnEdge = false;
    bool physicsOptions = false;
    bool contactOptions = false;
    bool editorOptions = true;
    bool spawnOptions = true;
    bool rotationOptions = false;
    bool info = false;
    int32_t maxIterations = 50;
    float size = 1;
    float sizeIncrease = 0.1f;
    int32_t density = 1;
    bool randomRotEnabled = false;
    bool randomRotEnabledX = false;
    bool randomRotEnabledY = false;
    bool randomRotEnabledZ = false;
    host::Vector2 randomRotationX;
    host::Vector2 randomRotationY;
    host::Vector2 randomRotationZ;
    std::vector<host::Ref<host::GameObject>> spawnedChildren;
};
