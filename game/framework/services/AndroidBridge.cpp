/*
 * Answers questions about the device: memory, network, permissions, and static fields or methods
 * of Java classes. Callers go through Get, which hands out the bridge set by Install or else a
 * built-in one: the JNI subclass in an Android build, the base class elsewhere. Each JNI call
 * follows one path: fetch the environment, resolve class and member, call, clear an exception,
 * release local references. A step that fails ends in the caller's fallback or a fixed default, so
 * Java errors do not reach the game. The memory and network queries use SDL and the system's
 * interface list, without JNI.
 */
#include "game/framework/services/AndroidBridge.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>

#if defined(GATEHOP_ANDROID)
#include <SDL_system.h>
#include <jni.h>

#include <algorithm>
#endif

namespace OBCore {

namespace {
// Not owned here. Null means that Get answers with the built-in bridge.
AndroidBridge* g_installed = nullptr;

#if defined(GATEHOP_ANDROID)
// The bridge of an Android build: calls through the Java native interface on
// the thread SDL runs the game on, with the activity SDL hands out. Every Java
// exception is cleared and answered like a missing class or method.
class JniAndroidBridge final : public AndroidBridge {
public:
    bool IsAvailable() const override { return Env() != nullptr; }

    std::optional<int> GetStaticIntField(const std::string& className,
                                         const std::string& field) override {
        JNIEnv* env = Env();
        if (!env)
            return std::nullopt;
        jclass cls = FindClass(env, className);
        if (!cls)
            return std::nullopt;
        std::optional<int> value;
        // The signature "I" matches a static int only; a field of another type raises an exception
        // just as a missing one does, and the result stays empty.
        jfieldID id = env->GetStaticFieldID(cls, field.c_str(), "I");
        // Failed comes first because it also clears the exception a failed lookup leaves pending;
        // further JNI calls must not run with one pending.
        if (!Failed(env) && id) {
            value = env->GetStaticIntField(cls, id);
            // The read itself can throw, for instance from the class's static initialiser, and the
            // value returned then means nothing.
            if (Failed(env))
                value.reset();
        }
        // Local references are otherwise freed only when native code returns to Java, which a
        // running game loop does not do, so repeated calls would fill the reference table.
        env->DeleteLocalRef(cls);
        return value;
    }

    bool CallStaticBool(const std::string& className, const std::string& method,
                        bool fallback) override {
        JNIEnv* env = Env();
        if (!env)
            return fallback;
        jclass cls = FindClass(env, className);
        if (!cls)
            return fallback;
        bool result = fallback;
        // "()Z" finds only a static method without parameters that returns boolean; anything else
        // gives the fallback.
        jmethodID id = env->GetStaticMethodID(cls, method.c_str(), "()Z");
        if (!Failed(env) && id) {
            const jboolean answer = env->CallStaticBooleanMethod(cls, id);
            if (!Failed(env))
                result = answer == JNI_TRUE;
        }
        env->DeleteLocalRef(cls);
        return result;
    }

    // Returns true when the method was found and ran without throwing; the boolean that the Java
    // method returns is dropped. The method must take one int and return boolean.
    bool CallOnPlayerView(const std::string& method, int argument) override {
        JNIEnv* env = Env();
        jobject view = env ? PlayerView(env) : nullptr;
        if (!view)
            return false;
        bool called = false;
        jclass cls = env->GetObjectClass(view);
        jmethodID id = env->GetMethodID(cls, method.c_str(), "(I)Z");
        if (!Failed(env) && id) {
            env->CallBooleanMethod(view, id, static_cast<jint>(argument));
            called = !Failed(env);
        }
        env->DeleteLocalRef(cls);
        env->DeleteLocalRef(view);
        return called;
    }

    // Asks the activity's checkSelfPermission. Without an environment or activity, or when the
    // lookup or the call throws, the answer is true, so only a definite refusal gives false.
    bool HasUserAuthorizedPermission(const std::string& permission) const override {
        JNIEnv* env = Env();
        jobject activity = env ? static_cast<jobject>(SDL_AndroidGetActivity()) : nullptr;
        if (!activity)
            return true;
        bool granted = true;
        jclass cls = env->GetObjectClass(activity);
        jmethodID id = env->GetMethodID(cls, "checkSelfPermission", "(Ljava/lang/String;)I");
        if (!Failed(env) && id) {
            jstring name = env->NewStringUTF(permission.c_str());
            const jint answer = env->CallIntMethod(activity, id, name);
            if (!Failed(env))
                granted = answer == 0;  // PERMISSION_GRANTED
            env->DeleteLocalRef(name);
        }
        env->DeleteLocalRef(cls);
        env->DeleteLocalRef(activity);
        return granted;
    }

    // Only starts the request. The system shows its dialog asynchronously, so the outcome has to
    // be read later through HasUserAuthorizedPermission.
    void RequestUserPermission(const std::string& permission) override {
        JNIEnv* env = Env();
        jobject activity = env ? static_cast<jobject>(SDL_AndroidGetActivity()) : nullptr;
        if (!activity)
            return;
        jclass cls = env->GetObjectClass(activity);
        jmethodID id = env->GetMethodID(cls, "requestPermissions", "([Ljava/lang/String;I)V");
        if (!Failed(env) && id) {
            jclass stringClass = env->FindClass("java/lang/String");
            jstring name = env->NewStringUTF(permission.c_str());
            // requestPermissions takes an array of names; this one has a single slot, filled with
            // the name at creation.
            jobjectArray names = env->NewObjectArray(1, stringClass, name);
            env->CallVoidMethod(activity, id, names, static_cast<jint>(1));
            // Called for its clearing alone: an exception left pending here would break the next
            // JNI call made on this thread.
            Failed(env);
            env->DeleteLocalRef(names);
            env->DeleteLocalRef(name);
            env->DeleteLocalRef(stringClass);
        }
        env->DeleteLocalRef(cls);
        env->DeleteLocalRef(activity);
    }

private:
    static JNIEnv* Env() { return static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv()); }
    // Clears a pending Java exception; true when there was one.
    static bool Failed(JNIEnv* env) {
        if (!env->ExceptionCheck())
            return false;
        env->ExceptionClear();
        return true;
    }
    static jclass FindClass(JNIEnv* env, std::string name) {
        // JNI wants slashes between packages, so "java.lang.String" becomes "java/lang/String".
        // The name is taken by value so that it can be edited here.
        std::replace(name.begin(), name.end(), '.', '/');
        jclass cls = env->FindClass(name.c_str());
        return Failed(env) ? nullptr : cls;
    }
    // The view the game draws into: the activity window's decor view.
    static jobject PlayerView(JNIEnv* env) {
        jobject activity = static_cast<jobject>(SDL_AndroidGetActivity());
        if (!activity)
            return nullptr;
        jobject view = nullptr;
        jclass activityClass = env->GetObjectClass(activity);
        jmethodID getWindow =
            env->GetMethodID(activityClass, "getWindow", "()Landroid/view/Window;");
        // When the lookup failed, the window stays null and the block below is skipped, which
        // leaves the view null too.
        jobject window =
            !Failed(env) && getWindow ? env->CallObjectMethod(activity, getWindow) : nullptr;
        if (!Failed(env) && window) {
            jclass windowClass = env->GetObjectClass(window);
            jmethodID getDecorView =
                env->GetMethodID(windowClass, "getDecorView", "()Landroid/view/View;");
            if (!Failed(env) && getDecorView)
                view = env->CallObjectMethod(window, getDecorView);
            // Covers a getDecorView call that threw, whose result must not be used.
            if (Failed(env))
                view = nullptr;
            env->DeleteLocalRef(windowClass);
            env->DeleteLocalRef(window);
        }
        env->DeleteLocalRef(activityClass);
        // SDL returns the activity as a new local reference on each call, so it is released here.
        // The view is returned as a local reference too, and the caller must delete it.
        env->DeleteLocalRef(activity);
        return view;
    }
};
#endif
}  // namespace

int64_t AndroidBridge::SystemMemoryMegabytes() const {
    // SDL answers this on every platform, without being initialised.
    const int megabytes = SDL_GetSystemRAM();
    // A zero or negative reading is reported as 0, so callers never see a negative size.
    return megabytes > 0 ? megabytes : 0;
}

bool AndroidBridge::HasInternetReachability() const {
    // An interface that is up, running and not the loopback, with an address.
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return false;
    bool reachable = false;
    // Stops at the first interface that qualifies. Only local interface state is read and nothing
    // is sent, so true means a network link is present, not that a server answered.
    for (const ifaddrs* i = interfaces; i && !reachable; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        reachable =
            i->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(interfaces);
    return reachable;
}

// The built-in bridge is created on the first call and lives until the program ends. The installed
// one is checked on each call, so a reference kept from earlier does not follow a later Install.
AndroidBridge& AndroidBridge::Get() {
#if defined(GATEHOP_ANDROID)
    static JniAndroidBridge platform;
#else
    static AndroidBridge platform;  // the desktop's answers
#endif
    return g_installed ? *g_installed : platform;
}

// Null brings the built-in bridge back. The pointer is only stored, so the bridge must stay alive
// until it is replaced.
void AndroidBridge::Install(AndroidBridge* bridge) {
    g_installed = bridge;
}

}  // namespace OBCore
