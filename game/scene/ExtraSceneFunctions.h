#pragma once

namespace Fenmoor {
class CScriptController;
}

namespace Fenmoor::Scene {

// The global C functions of the extra menu's script scenes. Each reaches its scene as the
// scene controller's current scene (a checked cast); while another scene is current, or none,
// it does nothing and gives its default results (false, -1, nothing).

// The report's: JumpScene, CallScene, GetPrevScene, PlayMovie, StopMovie, isPlayMovie,
// RenderText, SetResultInfo and SetCapture.
void registerReportFunctions(CScriptController& script);
// The chronicle's: FadeStart, IsFadeFinished, JumpScene, PlayMovie and RenderText.
void registerChronicleFunctions(CScriptController& script);

} // namespace Fenmoor::Scene
