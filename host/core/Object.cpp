#include "host/core/Object.h"

namespace host {

namespace {
int64_t g_nextInstanceId = 1;
}

Object::Object() : m_instanceId(g_nextInstanceId++), m_control(std::make_shared<ObjectControl>()) {}

Object::~Object() {
    m_control->alive = false;
}

}  // namespace host
