/*
 * Defines the SDL2 and SDL2_ttf functions the program calls as forwarders, so that the real
 * libraries are opened by the first call that needs them instead of at program start. One macro
 * list per library generates the slot numbers, the symbol names and the forwarders, which keeps
 * the three in step. A forwarder asks Ready, which goes through LoadSlow and Open on the first
 * use, and then calls through the library's function table. When the library is missing, the
 * forwarder makes the reason available to SDL_GetError and returns the failure value from its
 * line. SDL2 is always tried before SDL2_ttf. Without GATEHOP_SDL_AT_FIRST_USE, only three trivial
 * host functions remain.
 */
#include "host/platform/SdlLibrary.h"

#if GATEHOP_SDL_AT_FIRST_USE

#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <mutex>

// The definitions below stay inside the executable: hidden, they are not exported, so that
// SDL2_ttf, opened later, binds its own SDL calls to the real SDL2 and not to these.
#define DECLSPEC __attribute__((visibility("hidden")))
#include <SDL.h>
#include <SDL_ttf.h>

// Each function the code calls, one line each:
//   X(return type, name, (parameters as declared), (arguments), value when the library is missing)
// The definition made from a line must match the header's declaration, or it does not compile.
// The failure values are the ones each function documents (or, without one, the answer for
// "nothing there"); none of them reports success.
#define GATEHOP_SDL_FUNCTIONS(X)                                                                   \
    X(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)                                         \
    X(void, SDL_QuitSubSystem, (Uint32 flags), (flags), void())                                    \
    X(const char*, SDL_GetError, (void), (), SdlLoadError())                                       \
    X(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)      \
    X(void, SDL_free, (void* mem), (mem), void())                                                  \
    X(char*, SDL_GetPrefPath, (const char* org, const char* app), (org, app), nullptr)             \
    X(int, SDL_GetSystemRAM, (void), (), 0)                                                        \
    X(SDL_RWops*, SDL_RWFromConstMem, (const void* mem, int size), (mem, size), nullptr)           \
    X(SDL_bool, SDL_IntersectRect, (const SDL_Rect* A, const SDL_Rect* B, SDL_Rect* result),       \
      (A, B, result), SDL_FALSE)                                                                   \
    /* events */                                                                                   \
    X(int, SDL_PollEvent, (SDL_Event * event), (event), 0)                                         \
    X(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout), 0)            \
    X(int, SDL_PushEvent, (SDL_Event * event), (event), -1)                                        \
    /* displays and windows */                                                                     \
    X(int, SDL_GetNumVideoDisplays, (void), (), -1)                                                \
    X(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect),   \
      -1)                                                                                          \
    X(SDL_Window*, SDL_CreateWindow,                                                               \
      (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags),   \
      nullptr)                                                                                     \
    X(void, SDL_DestroyWindow, (SDL_Window * window), (window), void())                            \
    X(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window), 0)                              \
    X(void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y), void())  \
    X(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h), void())      \
    X(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags), -1)      \
    X(void, SDL_SetWindowIcon, (SDL_Window * window, SDL_Surface * icon), (window, icon), void())  \
    X(SDL_GLContext, SDL_GL_GetCurrentContext, (void), (), nullptr)                                \
    X(void*, SDL_GL_GetProcAddress, (const char* proc), (proc), nullptr)                           \
    /* surfaces */                                                                                 \
    X(SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,                                                \
      (Uint32 flags, int width, int height, int depth, Uint32 format),                             \
      (flags, width, height, depth, format), nullptr)                                              \
    X(SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,                                            \
      (void* pixels, int width, int height, int depth, int pitch, Uint32 format),                  \
      (pixels, width, height, depth, pitch, format), nullptr)                                      \
    X(SDL_Surface*, SDL_ConvertSurfaceFormat,                                                      \
      (SDL_Surface * src, Uint32 pixel_format, Uint32 flags), (src, pixel_format, flags), nullptr) \
    X(void, SDL_FreeSurface, (SDL_Surface * surface), (surface), void())                           \
    X(int, SDL_LockSurface, (SDL_Surface * surface), (surface), -1)                                \
    X(void, SDL_UnlockSurface, (SDL_Surface * surface), (surface), void())                         \
    /* renderers and textures */                                                                   \
    X(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags),           \
      (window, index, flags), nullptr)                                                             \
    X(SDL_Renderer*, SDL_CreateSoftwareRenderer, (SDL_Surface * surface), (surface), nullptr)      \
    X(void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer), void())                    \
    X(int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo * info),                \
      (renderer, info), -1)                                                                        \
    X(int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h), \
      -1)                                                                                          \
    X(SDL_Texture*, SDL_CreateTexture,                                                             \
      (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),                          \
      (renderer, format, access, w, h), nullptr)                                                   \
    X(void, SDL_DestroyTexture, (SDL_Texture * texture), (texture), void())                        \
    X(int, SDL_UpdateTexture,                                                                      \
      (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),                \
      (texture, rect, pixels, pitch), -1)                                                          \
    X(int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode blendMode),              \
      (texture, blendMode), -1)                                                                    \
    X(int, SDL_SetRenderDrawBlendMode, (SDL_Renderer * renderer, SDL_BlendMode blendMode),         \
      (renderer, blendMode), -1)                                                                   \
    X(int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),  \
      (renderer, r, g, b, a), -1)                                                                  \
    X(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer), -1)                             \
    X(int, SDL_RenderFillRect, (SDL_Renderer * renderer, const SDL_Rect* rect), (renderer, rect),  \
      -1)                                                                                          \
    X(int, SDL_RenderFillRects, (SDL_Renderer * renderer, const SDL_Rect* rects, int count),       \
      (renderer, rects, count), -1)                                                                \
    X(int, SDL_RenderGeometry,                                                                     \
      (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Vertex* vertices,                 \
       int num_vertices, const int* indices, int num_indices),                                     \
      (renderer, texture, vertices, num_vertices, indices, num_indices), -1)                       \
    X(void, SDL_RenderGetViewport, (SDL_Renderer * renderer, SDL_Rect * rect), (renderer, rect),   \
      void())                                                                                      \
    X(int, SDL_RenderSetViewport, (SDL_Renderer * renderer, const SDL_Rect* rect),                 \
      (renderer, rect), -1)                                                                        \
    X(int, SDL_RenderSetClipRect, (SDL_Renderer * renderer, const SDL_Rect* rect),                 \
      (renderer, rect), -1)                                                                        \
    X(int, SDL_RenderReadPixels,                                                                   \
      (SDL_Renderer * renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch),     \
      (renderer, rect, format, pixels, pitch), -1)                                                 \
    X(int, SDL_RenderFlush, (SDL_Renderer * renderer), (renderer), -1)                             \
    X(void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer), void())                      \
    /* audio */                                                                                    \
    X(SDL_AudioDeviceID, SDL_OpenAudioDevice,                                                      \
      (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,   \
       int allowed_changes),                                                                       \
      (device, iscapture, desired, obtained, allowed_changes), 0)                                  \
    X(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev), void())                          \
    X(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on), void())  \
    X(SDL_AudioStatus, SDL_GetAudioDeviceStatus, (SDL_AudioDeviceID dev), (dev),                   \
      SDL_AUDIO_STOPPED)                                                                           \
    X(int, SDL_QueueAudio, (SDL_AudioDeviceID dev, const void* data, Uint32 len),                  \
      (dev, data, len), -1)                                                                        \
    X(Uint32, SDL_GetQueuedAudioSize, (SDL_AudioDeviceID dev), (dev), 0)                           \
    /* game controllers and joysticks */                                                           \
    X(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index),         \
      nullptr)                                                                                     \
    X(void, SDL_GameControllerClose, (SDL_GameController * gamecontroller), (gamecontroller),      \
      void())                                                                                      \
    X(SDL_GameController*, SDL_GameControllerFromInstanceID, (SDL_JoystickID joyid), (joyid),      \
      nullptr)                                                                                     \
    X(SDL_bool, SDL_GameControllerGetAttached, (SDL_GameController * gamecontroller),              \
      (gamecontroller), SDL_FALSE)                                                                 \
    X(SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * gamecontroller),         \
      (gamecontroller), nullptr)                                                                   \
    X(const char*, SDL_GameControllerName, (SDL_GameController * gamecontroller),                  \
      (gamecontroller), nullptr)                                                                   \
    X(SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick), -1)           \
    /* virtual joysticks: the input tests */                                                       \
    X(int, SDL_JoystickAttachVirtual, (SDL_JoystickType type, int naxes, int nbuttons, int nhats), \
      (type, naxes, nbuttons, nhats), -1)                                                          \
    X(int, SDL_JoystickDetachVirtual, (int device_index), (device_index), -1)                      \
    X(SDL_Joystick*, SDL_JoystickOpen, (int device_index), (device_index), nullptr)                \
    X(void, SDL_JoystickClose, (SDL_Joystick * joystick), (joystick), void())                      \
    X(int, SDL_JoystickSetVirtualButton, (SDL_Joystick * joystick, int button, Uint8 value),       \
      (joystick, button, value), -1)

// TTF_GetError is SDL_GetError under another name (a macro in SDL_ttf.h).
#define GATEHOP_TTF_FUNCTIONS(X)                                                                  \
    X(int, TTF_Init, (void), (), -1)                                                              \
    X(int, TTF_WasInit, (void), (), 0)                                                            \
    X(TTF_Font*, TTF_OpenFontRW, (SDL_RWops * src, int freesrc, int ptsize),                      \
      (src, freesrc, ptsize), (ReleaseFontSource(src, freesrc), nullptr))                         \
    X(void, TTF_CloseFont, (TTF_Font * font), (font), void())                                     \
    X(void, TTF_SetFontStyle, (TTF_Font * font, int style), (font, style), void())                \
    X(int, TTF_FontHeight, (const TTF_Font* font), (font), 0)                                     \
    X(int, TTF_FontAscent, (const TTF_Font* font), (font), 0)                                     \
    X(int, TTF_FontLineSkip, (const TTF_Font* font), (font), 0)                                   \
    X(int, TTF_SizeUTF8, (TTF_Font * font, const char* text, int* w, int* h), (font, text, w, h), \
      -1)                                                                                         \
    X(SDL_Surface*, TTF_RenderUTF8_Blended, (TTF_Font * font, const char* text, SDL_Color fg),    \
      (font, text, fg), nullptr)

namespace {

// The prefix keeps the enumerator apart from the function of the same name. The first SDL line,
// for example, gives k_SDL_InitSubSystem = 0 and the name "SDL_InitSubSystem" at index 0, so
// g_sdlFunctions[0] receives that function's address.
#define GATEHOP_INDEX(ret, name, params, args, failure) k_##name,
// The text must be the exact exported symbol, since dlsym gets it unchanged; these are C
// functions, so it is the plain name.
#define GATEHOP_NAME(ret, name, params, args, failure) #name,
// Each expansion ends in a comma, so the closing enumerator takes the next free number, which is
// the number of lines in the list. It sizes the function table below.
enum SdlIndex { GATEHOP_SDL_FUNCTIONS(GATEHOP_INDEX) kSdlCount };
enum TtfIndex { GATEHOP_TTF_FUNCTIONS(GATEHOP_INDEX) kTtfCount };
// Built from the same list as SdlIndex and so in the same order: kSdlNames[k_X] is the name of X.
// Adding, removing or moving a line in the list changes both together.
const char* const kSdlNames[] = {GATEHOP_SDL_FUNCTIONS(GATEHOP_NAME)};
const char* const kTtfNames[] = {GATEHOP_TTF_FUNCTIONS(GATEHOP_NAME)};
#undef GATEHOP_INDEX
#undef GATEHOP_NAME

// A module leaves kUntried once, for kLoaded or kFailed, and stays there: a library that failed to
// load is not tried again in this run.
enum State : int { kUntried, kLoaded, kFailed };

// Everything the loader knows about one library. There is one object for each of the two, and code
// that treats them differently compares addresses with g_sdl or g_ttf, so a Module must be passed
// by reference and not copied.
struct Module {
    const char* label;         // for messages
    const char* soname;        // opened unless `fileVariable` names another file
    // Read when the library is opened, so setting it after the first call has no effect.
    const char* fileVariable;  // environment variable
    // `names` and `functions` are parallel arrays of `count` elements: functions[i] is the address
    // found for names[i].
    const char* const* names;
    size_t count;
    void** functions;
    // Written once, before `state` leaves kUntried (release); read after an acquire load.
    // A plain array: nothing to destroy at exit, when a late call may still read it.
    char error[1024];
    // Also publishes the function table, and for SDL2 g_setError and g_rwClose. Those are plain
    // pointers, filled before the release store, so a thread must see kLoaded through an acquire
    // load before it uses them.
    std::atomic<int> state{kUntried};
};

// Constant-initialised, so that a call made while other files' statics are built finds them.
void* g_sdlFunctions[kSdlCount];
// As with the SDL2 table, a filled slot does not mean the library is usable: after a failed Open
// the slots before the missing function hold addresses. Only `state` decides.
void* g_ttfFunctions[kTtfCount];
// constinit makes the build fail if the object ever needs code to run at startup. The last {}
// zero-fills `error`, and `state` takes its default, kUntried.
constinit Module g_sdl{
    "SDL2", "libSDL2-2.0.so.0", "GATEHOP_SDL_LIBRARY", kSdlNames, kSdlCount, g_sdlFunctions, {}};
// The order of the members matters here, as there are no designators: label, soname, variable,
// names, count, table, error.
constinit Module g_ttf{"SDL2_ttf",
                       "libSDL2_ttf-2.0.so.0",
                       "GATEHOP_SDL_TTF_LIBRARY",
                       kTtfNames,
                       kTtfCount,
                       g_ttfFunctions,
                       {}};

// Two functions the forwarders themselves need from SDL2 (SDL_SetError takes a format and
// cannot be forwarded, and nothing else calls either).
using SetErrorFn = int (*)(const char*, ...);
using RWcloseFn = int (*)(SDL_RWops*);
// Null until SDL2 has loaded completely. Both pointers are set together in Open, before the state
// becomes kLoaded, so users check g_sdl.state first.
SetErrorFn g_setError = nullptr;
RWcloseFn g_rwClose = nullptr;

// One lock for both modules, and not a recursive one: code that holds it must not call anything
// that may load a library, which includes every forwarder in this file.
constinit std::mutex g_loadMutex;

// dlerror returns the last message and clears it, so this can be asked once per failure; a second
// call would give "unknown error". The text is copied because the buffer belongs to the dl
// functions.
std::string DlError() {
    const char* e = dlerror();
    return e ? e : "unknown error";
}

// Text longer than the buffer is cut to 1023 characters and still ends in a zero. The "%s"
// matters: the message holds a file name, and a percent sign in it must not be read as a format.
void SetError(Module& m, const std::string& error) {
    std::snprintf(m.error, sizeof m.error, "%s", error.c_str());
}

// Opens `m` and resolves all its functions, or says why not in `m.error`. Under g_loadMutex.
bool Open(Module& m) {
    // The value is passed to dlopen as it stands, so it may be a full path or a bare name that the
    // system searches for.
    const char* file = std::getenv(m.fileVariable);
    // A variable that is set but empty counts as not set. The null test has to come first, as
    // getenv returns null for an unset variable.
    if (!file || !*file)
        file = m.soname;
    // RTLD_NOW makes a library with unresolved functions fail here, where it can be reported, and
    // not in the middle of a later call. RTLD_LOCAL keeps its symbols from being offered to
    // libraries opened afterwards. The handle is not stored and never closed, so the addresses in
    // the table stay valid until the process ends.
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Names the file actually tried, so a wrong value in the environment variable shows in the
        // message.
        SetError(m, std::string("could not load the ") + m.label + " library (" + file +
                        "): " + DlError());
        return false;
    }
    // A library that lacks one function counts as missing as a whole: a half-working SDL
    // would fail in places that report no error. It stays open (nothing of it ran).
    auto resolve = [&](const char* name) -> void* {
        // Drops any message left from earlier, so that the one DlError reads below belongs to this
        // lookup.
        dlerror();
        // A null address counts as missing even if dlsym reports no error, since it could not be
        // called; the message then ends in "(unknown error)".
        void* f = dlsym(handle, name);
        if (!f)
            SetError(m, std::string("the ") + m.label + " library " + file + " has no " + name +
                            " (" + DlError() + ")");
        return f;
    };
    // Stops at the first name that is not found, so the error tells of that one. The slots after
    // it stay null, and LoadSlow then marks the module kFailed, which keeps the forwarders away
    // from the table.
    for (size_t i = 0; i < m.count; ++i)
        if (!(m.functions[i] = resolve(m.names[i])))
            return false;
    // These two are not in the function list and have no forwarder, so they are looked up apart,
    // and only in SDL2.
    if (&m == &g_sdl) {
        void* setError = resolve("SDL_SetError");
        // The second lookup is skipped when the first failed, because its own failure would
        // overwrite the message. A null rwClose therefore stands for either one missing.
        void* rwClose = setError ? resolve("SDL_RWclose") : nullptr;
        if (!rwClose)
            return false;
        // Both are stored only after both were found, so neither is ever set alone. The cast from
        // an object pointer to a function pointer is one POSIX systems support for dlsym results.
        g_setError = reinterpret_cast<SetErrorFn>(setError);
        g_rwClose = reinterpret_cast<RWcloseFn>(rwClose);
    }
    return true;
}

// Tries the library if no thread has done so yet, and returns whether it is loaded. Threads that
// arrive together queue at the lock: the first does the work, the others find its result in
// `state`. The caller may therefore wait as long as opening a library takes.
bool LoadSlow(Module& m) {
    // SDL2_ttf runs on SDL2: open SDL2 first, through the same table (outside the lock).
    const bool needsSdl = &m == &g_ttf;
    // This call leads back into LoadSlow for g_sdl, which takes g_loadMutex itself, so holding the
    // lock here would deadlock. For SDL2 the first operand is already true and nothing is called,
    // which ends the recursion after one level.
    const bool sdlReady = !needsSdl || host::LoadSdlModule(host::SdlModule::Sdl);
    std::lock_guard<std::mutex> lock(g_loadMutex);
    // A second look, now under the lock. If threads A and B both saw kUntried and A got the lock
    // first, B reads kLoaded or kFailed here and does not open the library again.
    int state = m.state.load(std::memory_order_acquire);
    if (state == kUntried) {
        bool ok = false;
        // g_sdl.error can be read here because SDL2 is already kFailed and its text no longer
        // changes. The message carries the root cause, as in "the SDL2_ttf library needs SDL2:
        // could not load the SDL2 library (...)".
        if (!sdlReady)
            SetError(m, std::string("the SDL2_ttf library needs SDL2: ") + g_sdl.error);
        else
            ok = Open(m);
        state = ok ? kLoaded : kFailed;
        // Must stay the last write: once another thread sees the new state, it reads the table or
        // the error text without taking the lock.
        m.state.store(state, std::memory_order_release);
    }
    return state == kLoaded;
}

// Cheap once the library was tried: one atomic load.
inline bool Ready(Module& m) {
    // kFailed gives false without entering LoadSlow, so a missing library is searched for once and
    // not at each call, which matters for functions called every frame.
    const int state = m.state.load(std::memory_order_acquire);
    return state == kLoaded || (state == kUntried && LoadSlow(m));
}

// What SDL_GetError answers while SDL2 itself is missing.
const char* SdlLoadError() {
    // Used as the failure value of the SDL_GetError forwarder, so it runs after Ready(g_sdl)
    // returned false and the text has been set. The pointer is to a static buffer, so it stays
    // valid and the caller must not free it, as with the real SDL_GetError.
    return g_sdl.error;
}

// A call into a library that is missing: SDL_GetError (and TTF_GetError) must tell why.
// With SDL2 there and SDL2_ttf missing, SDL's own error slot gets the reason, as a failing
// SDL2_ttf call would have set it; with SDL2 missing, SDL_GetError answers SdlLoadError.
void Unavailable(const Module& m) {
    // The state test also guards g_setError, which is null unless SDL2 is loaded. If SDL2 itself
    // is missing there is nothing to do, as its error text is already in place.
    if (&m == &g_ttf && g_sdl.state.load(std::memory_order_acquire) == kLoaded)
        g_setError("%s", g_ttf.error);
}

// TTF_OpenFontRW closes a source it was given to own even when it fails.
void ReleaseFontSource(SDL_RWops* src, int freesrc) {
    // With freesrc 0 the source still belongs to the caller and is left open. Without SDL2,
    // g_rwClose is null, and SDL_RWFromConstMem above has returned null, so it gave out no source
    // to close.
    if (src && freesrc && g_sdl.state.load(std::memory_order_acquire) == kLoaded)
        g_rwClose(src);
}

// Returns the module itself, not a copy: LoadSlow and Open tell the two apart by address.
Module& ModuleOf(host::SdlModule which) {
    return which == host::SdlModule::Ttf ? g_ttf : g_sdl;
}

}  // namespace

// One forwarder. SDL_PushEvent(event), for example, becomes a call through
// g_sdl.functions[k_SDL_PushEvent] with (event), or returns -1 when SDL2 is missing. decltype
// takes the pointer type from the header's declaration, so the call uses the right signature.
// `failure` is an expression evaluated only on the missing path and after Unavailable, which is
// why TTF_OpenFontRW can release its source there. For void functions it is void(), which a void
// function may return.
#define GATEHOP_FORWARD(lib, ret, name, params, args, failure)                        \
    extern "C" ret name params {                                                      \
        if (Ready(lib))                                                               \
            return reinterpret_cast<decltype(&::name)>(lib.functions[k_##name]) args; \
        Unavailable(lib);                                                             \
        return failure;                                                               \
    }
// X hands over the five fields of a line; this puts the module in front of them, so one
// GATEHOP_FORWARD serves both lists.
#define GATEHOP_FORWARD_SDL(...) GATEHOP_FORWARD(g_sdl, __VA_ARGS__)
// As above, for functions that live in SDL2_ttf; their first call may load both libraries.
#define GATEHOP_FORWARD_TTF(...) GATEHOP_FORWARD(g_ttf, __VA_ARGS__)
// Expanded at global scope, outside the unnamed namespace, so that each definition is the very
// function the SDL header declares and the program's calls link to it.
GATEHOP_SDL_FUNCTIONS(GATEHOP_FORWARD_SDL)
GATEHOP_TTF_FUNCTIONS(GATEHOP_FORWARD_TTF)

namespace host {

// Does what the first forwarded call would do, so a caller can choose when the loading happens and
// learn the result. Asking for Ttf loads SDL2 as well. Later calls only return the stored outcome.
bool LoadSdlModule(SdlModule which) {
    return Ready(ModuleOf(which));
}

// Only looks and never starts a load, so false means either not tried yet or failed;
// SdlModuleError tells the two apart.
bool SdlModuleLoaded(SdlModule which) {
    return ModuleOf(which).state.load(std::memory_order_acquire) == kLoaded;
}

// Empty while the library is untried or loaded. The buffer is read only after kFailed was seen,
// since before that another thread may still be writing it.
std::string SdlModuleError(SdlModule which) {
    const Module& m = ModuleOf(which);
    return m.state.load(std::memory_order_acquire) == kFailed ? m.error : std::string();
}

}  // namespace host

#else  // SDL linked as usual

namespace host {

// Here the system's loader has bound SDL before the program starts, so there is nothing to open
// and callers need no separate case for this build.
bool LoadSdlModule(SdlModule) {
    return true;
}
bool SdlModuleLoaded(SdlModule) {
    return true;
}
// Agrees with the two above: no load can fail at run time, so there is no reason to report.
std::string SdlModuleError(SdlModule) {
    return {};
}

}  // namespace host

#endif
