// libFuzzer target for the scene-file loader: any bytes are read as a scene
// file, loaded into a scene, copied with Instantiate, their events invoked,
// and one frame run. The test types and the tests' data folder (templates,
// assets) stand in for a game, so placements and asset references resolve.
//
//   scene_loader_fuzz -dict=fuzz/scene.dict fuzz/corpus/scene

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/data/Instantiate.h"
#include "host/data/SceneFile.h"
#include "host/data/TestTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        testtypes::UseTestData();
        return true;
    }();
    (void)ready;

    host::LogCapture quiet;
    host::Engine engine;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto proto = host::SceneFiles::Read("scenes/Fuzz.json", text);
    if (!proto)
        return 0;
    host::Scene* scene = engine.CreateScene("Fuzz");
    std::vector<host::GameObject*> roots = host::SceneFiles::Instantiate(*proto, *scene);
    for (host::GameObject* root : roots) {
        if (root->IsAlive())
            host::Instantiate(*root);
    }
    for (testtypes::Probe* probe : engine.FindObjectsOfType<testtypes::Probe>(true)) {
        probe->onPing.Invoke();
    }
    engine.RunFrame(1.0f / 60);
    return 0;
}
