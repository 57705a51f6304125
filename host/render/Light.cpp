/*
 * Keeps the enabled lights in one shared list, created on first use; OnEnable adds, while
 * OnDisable and the destructor both remove.
 */
#include "host/render/Light.h"

namespace host {

namespace {

EnabledList<Light>& EnabledLights() {
    static EnabledList<Light> list;
    return list;
}

}  // namespace

Light::~Light() {
    EnabledLights().Remove(*this);
}

const std::vector<Light*>& Light::AllEnabled() {
    return EnabledLights().Items();
}

void Light::OnEnable() {
    EnabledLights().Add(*this);
}

void Light::OnDisable() {
    EnabledLights().Remove(*this);
}

}  // namespace host
