#include "host/core/Object.h"

#include <memory>
#include <vector>

namespace host {

namespace {

int64_t g_nextInstanceId = 1;

// Control blocks are taken from slabs and reused; the pool is never freed, so
// a reference that outlives every engine (a static) can still let go of one.
struct ControlPool {
    static constexpr size_t kSlab = 1024;
    std::vector<std::unique_ptr<ObjectControl[]>> slabs;
    ObjectControl* free = nullptr;
};

ControlPool& Pool() {
    static ControlPool* pool = new ControlPool;
    return *pool;
}

}  // namespace

ObjectControl* ObjectControl::Acquire() {
    ControlPool& pool = Pool();
    if (!pool.free) {
        auto slab = std::make_unique<ObjectControl[]>(ControlPool::kSlab);
        for (size_t i = 0; i < ControlPool::kSlab; ++i)
            slab[i].nextFree = i + 1 < ControlPool::kSlab ? &slab[i + 1] : nullptr;
        pool.free = slab.get();
        pool.slabs.push_back(std::move(slab));
    }
    ObjectControl* block = pool.free;
    pool.free = block->nextFree;
    block->holders = 1;
    block->alive = true;
    block->nextFree = nullptr;
    return block;
}

void ObjectControl::Recycle(ObjectControl* block) {
    ControlPool& pool = Pool();
    block->alive = false;
    block->nextFree = pool.free;
    pool.free = block;
}

Object::Object() : m_instanceId(g_nextInstanceId++), m_control(ObjectControl::Acquire()) {}

Object::~Object() {
    m_control->alive = false;
    m_control->Release();
}

}  // namespace host
