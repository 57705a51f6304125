#pragma once
// Data types the host itself provides to data files.

#include "host/data/AnimationCurve.h"
#include "host/data/Asset.h"

namespace host {

// A curve kept in its own asset file, shared by everything that animates
// with it: {"type": "Curve", "fields": {"curve": [[0, 0], [1, 1]]}}.
class CurveAsset : public Asset {
public:
    AnimationCurve curve;
};

}  // namespace host
