/*
 * Ties the component classes of the jump loop, the camera, the scenery and the level UI to the
 * string names under which the host's reflection knows them, then connects the gate chunks to the
 * level palettes. It creates no component itself; it only has to run before data that uses these
 * names is read.
 */
#include "game/core-gameplay/CoreGameplayTypes.h"

#include "game/core-gameplay/Animal.h"
#include "game/core-gameplay/BackgroundColour.h"
#include "game/core-gameplay/Backplane.h"
#include "game/core-gameplay/CameraAutoFit.h"
#include "game/core-gameplay/CameraController.h"
#include "game/core-gameplay/CameraShake.h"
#include "game/core-gameplay/DottedLineRender.h"
#include "game/core-gameplay/Flag.h"
#include "game/core-gameplay/FlickerLight.h"
#include "game/core-gameplay/FloorColour.h"
#include "game/core-gameplay/Gate.h"
#include "game/core-gameplay/GateChunk.h"
#include "game/core-gameplay/GateColour.h"
#include "game/core-gameplay/GateFake.h"
#include "game/core-gameplay/Hazard.h"
#include "game/core-gameplay/IntensityManager.h"
#include "game/core-gameplay/ItensityListener.h"
#include "game/core-gameplay/LevelUi.h"
#include "game/core-gameplay/Parallax.h"
#include "game/core-gameplay/ThrowAim.h"
#include "game/core-gameplay/TouchArea.h"
#include "host/data/Reflection.h"

void RegisterCoreGameplayTypes() {
    // The string is independent of the C++ name: renaming the class leaves existing data valid,
    // while changing the string cuts off data that still uses the old one.
    host::RegisterComponent<Gate>("Gate");
    host::RegisterComponent<GateFake>("GateFake");
    host::RegisterComponent<GateColour>("GateColour");
    host::RegisterComponent<Flag>("Flag");
    host::RegisterComponent<Hazard>("Hazard");
    host::RegisterComponent<GateChunk>("GateChunk");
    // GameManager looks for this type on a roster template and rejects the template if it has
    // none.
    host::RegisterComponent<Character>("Character");
    host::RegisterComponent<Animal>("Animal");
    host::RegisterComponent<DottedLineRender>("DottedLineRender");
    host::RegisterComponent<ThrowAim>("ThrowAim");
    host::RegisterComponent<TouchArea>("TouchArea");
    host::RegisterComponent<IntensityManager>("IntensityManager");
    host::RegisterComponent<ItensityListener>("ItensityListener");
    host::RegisterComponent<CameraController>("CameraController");
    host::RegisterComponent<CameraShake>("CameraShake");
    host::RegisterComponent<Parallax>("Parallax");
    host::RegisterComponent<BackgroundColour>("BackgroundColour");
    host::RegisterComponent<FloorColour>("FloorColour");
    host::RegisterComponent<Backplane>("Backplane");
    host::RegisterComponent<CameraAutoFit>("CameraAutoFit");
    host::RegisterComponent<FlickerLight>("FlickerLight");
    host::RegisterComponent<LevelUi>("LevelUi");
    // Not a registration: this sets the function that GateColour asks for a level's materials. It
    // can run before a palette manager exists, because the manager is looked up at each request.
    InstallGatePalette();
}
