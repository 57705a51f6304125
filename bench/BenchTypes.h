#pragma once
// Component types the host benchmarks load from the files in tests/data/bench:
// a marker with plain fields and a mover with references, the mix a chunk of
// gates holds. Neither has a frame step, so a frame measures the host alone.

#include <cstdint>
#include <filesystem>
#include <string>

#include "host/core/Engine.h"
#include "host/data/DataFiles.h"
#include "host/data/Reflection.h"

namespace benchtypes {

class BenchMarker : public host::Component {
public:
    int32_t id = 0;
    std::string label;
    host::Color tint;
    host::Ref<host::GameObject> peer;

    static void Reflect(host::TypeBuilder<BenchMarker>& type) {
        type.Field("id", &BenchMarker::id)
            .Field("label", &BenchMarker::label)
            .Field("tint", &BenchMarker::tint)
            .Field("peer", &BenchMarker::peer);
    }
};

class BenchMover : public host::Component {
public:
    float speed = 0;
    float phase = 0;
    host::Vector3 axis;
    host::Ref<host::GameObject> target;

    static void Reflect(host::TypeBuilder<BenchMover>& type) {
        type.Field("speed", &BenchMover::speed)
            .Field("phase", &BenchMover::phase)
            .Field("axis", &BenchMover::axis)
            .Field("target", &BenchMover::target);
    }
};

// A component with an empty frame step, so the engine visits it every frame.
class BenchTicker : public host::Component {
protected:
    void OnUpdate() override {}
};

// Registers the types and points the assets root at the bench data for the
// lifetime of the guard; the previous root comes back afterwards.
class BenchData {
public:
    BenchData() : m_previous(host::AssetsRoot()) {
        host::RegisterHostTypes();
        host::RegisterComponent<BenchMarker>("BenchMarker");
        host::RegisterComponent<BenchMover>("BenchMover");
        host::SetAssetsRoot(std::filesystem::path(GATEHOP_BENCH_DATA_DIR) / "bench");
    }
    ~BenchData() { host::SetAssetsRoot(m_previous); }
    BenchData(const BenchData&) = delete;
    BenchData& operator=(const BenchData&) = delete;

private:
    std::filesystem::path m_previous;
};

}  // namespace benchtypes
