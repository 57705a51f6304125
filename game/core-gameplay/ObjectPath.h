#pragma once
// Where an object sits, for error messages: "\"M03/Gate/DoorLeft\"", with
// " in scene \"M03\"" when it belongs to a named scene.

#include <string>

namespace host {
class GameObject;
}

std::string QuotedObjectPath(const host::GameObject& object);
