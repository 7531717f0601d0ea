// Stand-in behaviour shared by scenes whose real bodies are not built yet: each shows a
// quad in its own colour with its name and a picture of the "qarn.utx" atlas on it, records
// its Enter/Leave/Pause/Resume calls, and turns keys into transition requests so the scene
// stack can be driven from the keyboard.
//   decide (Z): push the scene's next scene      cancel (X): pop
//   C: change to the next scene                 V: change to the next scene and push "EVENTSCRIPT"
//   R: re-enter                                 T: pop to "TITLE"
//   Q: pop all (ends the game)                  P: pop to "ENDING"
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Scene;
struct InputFrame;

namespace placeholder {

// The scene's colour (ARGB) by registered name.
std::uint32_t ColourOf(const std::string& name);
// The picture (a sprite of "qarn.utx") a scene shows by registered name.
std::string PictureOf(const std::string& name);
// A quad in the scene's colour over the screen at the depth; inset > 0 leaves a border.
// The name and the picture are drawn on it (DrawNameAndPicture) just in front.
void DrawQuad(const std::string& name, float depth, float inset);
// The scene's name in white text at 16 pixels inside the top-left corner of the quad, and
// its picture with its bottom-right corner 16 pixels inside the quad's bottom-right corner,
// through the game system's text renderer and atlas set (skipped when they are missing).
void DrawNameAndPicture(const std::string& name, float depth, float inset);
// Fills the scene's request from this step's keys; 1 when a request was posted.
int HandleKeys(Scene* scene, const InputFrame* input, const std::string& next);

void Log(const std::string& line);
// Logs a scene's Enter/Leave/Pause/Resume call as "NAME.Enter(prev)", "NAME.Leave(name)",
// "NAME.Pause(name)" or "NAME.Resume(name)".
void LogCall(const Scene* scene, const char* call, const std::string& argument);
std::vector<std::string>& Trace();

}  // namespace placeholder
