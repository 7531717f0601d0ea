// The game's scenes under the names scenes change and push to. This is the composition root's
// one place that knows the scene classes, so the shell and the scene manager work without them.
#pragma once

class SceneManager;

// Registers one new instance of every scene class (the ending reuses the event-script class
// as a scene of its own); the manager owns them from then on.
void RegisterScenes(SceneManager* manager);
