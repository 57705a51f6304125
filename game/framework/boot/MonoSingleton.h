#pragma once
// Base of every manager component of which one live instance exists. The
// global Instance finds the instance in the loaded scenes or creates a
// temporary one; Init runs exactly once per class per run of the game.

#include "game/framework/boot/BaseBehaviour.h"
#include "game/framework/boot/SingletonRegistry.h"
#include "host/core/Engine.h"
#include "host/core/Ref.h"

namespace OBCore {

template <class T>
class MonoSingleton : public BaseBehaviour {
public:
    // The live instance: found among active objects, or created on a new
    // scene object named after the class. None once the app is quitting.
    static T* Instance() { return GetTypedInstance<T>(); }

    // As Instance, but searching for and creating the subclass U.
    template <class U>
    static U* GetTypedInstance() {
        Registered();
        if (T* live = s_instance.Get())
            return dynamic_cast<U*>(live);
        if (s_isQuitting.quitting)
            return nullptr;
        host::Engine* engine = host::Engine::Current();
        if (!engine)
            return nullptr;
        U* found = engine->FindObjectOfType<U>();
        if (!found) {
            s_isTemporaryInstance = true;
            host::GameObject* go = engine->CreateGameObject(SingletonRegistry::FullName(typeid(U)));
            // The component's creation call registers it as s_instance.
            found = go->AddComponent<U>();
        }
        s_instance = found;
        InitOnce(*found);
        return found;
    }

    // The live instance if one is registered; never searches or creates
    // (for observers such as reports and tools).
    static T* ExistingInstance() { return s_instance.Get(); }

    // True when Instance had to create the instance itself.
    static bool isTemporaryInstance() { return s_isTemporaryInstance; }

    // Called once per class per run, on the first instance that registers.
    virtual void Init() {}
    // Does nothing: X::Instance()->Touch() forces the instance into existence.
    void Touch() {}

protected:
    // Registers this component as the instance, or removes it when another
    // instance lives. Subclasses that override it call it first.
    void OnCreate() override {
        Registered();
        T* self = static_cast<T*>(this);
        if (!s_instance) {
            s_instance = self;
        } else if (s_instance.Get() != self) {
            host::Engine::Current()->DestroyImmediate(this);
            return;
        }
        InitOnce(*self);
    }
    void OnAppQuit() override { s_isQuitting.quitting = true; }

private:
    static void InitOnce(T& instance) {
        if (s_isInitialized)
            return;
        host::Engine::Current()->MarkPersistent(&instance.GetGameObject());
        s_isInitialized = true;
        instance.Init();
    }
    static void Registered() {
        if (s_registered)
            return;
        s_registered = true;
        SingletonRegistry::AddClass(&s_isQuitting, [] {
            s_instance.Reset();
            s_isInitialized = false;
            s_isTemporaryInstance = false;
            s_isQuitting.quitting = false;
            s_registered = false;
        });
    }

    static inline host::Ref<T> s_instance;
    static inline bool s_isInitialized = false;
    static inline bool s_isTemporaryInstance = false;
    static inline bool s_registered = false;
    static inline ApplicationQuitting s_isQuitting;
};

}  // namespace OBCore
