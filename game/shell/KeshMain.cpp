/*
 * Passes the start action to the shared scene loader, whose next mode ignores the 0.
 */
#include "game/shell/KeshMain.h"

#include "game/frame/KeshBackend.h"
#include "game/shell/SceneLoadMode.h"

void KeshMain::StartGame() { KeshBackend::LoadSceneMode(SceneLoadMode::next, 0); }
