#pragma once
// A loaded scene: a named set of root objects. Scenes are created and loaded
// by the scene manager; objects created at run time go to the active scene.

#include <cstddef>
#include <string>
#include <vector>

namespace host {

class GameObject;

struct Scene {
    int handle = 0;  // unique per loaded instance
    std::string name;
    bool isLoaded = false;
    bool unloadQueued = false;
    std::vector<GameObject*> roots;  // in sibling order
    size_t rootBase = 0;             // base of the roots' sibling places
};

}  // namespace host
