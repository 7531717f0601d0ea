/*
 * Keeps the links between the actions and the game in file-local pointers, so there is one set for
 * the whole program. They are only borrowed: nothing here frees them, so whatever is connected
 * must outlive its last use or be replaced with null first.
 */
#include "app/actions/ActionServices.h"

#include "media/InputState.h"

namespace actionservices {
namespace {
TextureAtlas* g_atlases = nullptr;
const InputFrame* g_frame = nullptr;
CharacterPlaceLookup g_lookup = nullptr;
RandomGenerator* g_random = nullptr;
}  // namespace

void SetAtlases(TextureAtlas* atlases) { g_atlases = atlases; }
TextureAtlas* Atlases() { return g_atlases; }
void SetInputFrame(const InputFrame* frame) { g_frame = frame; }

int AnyKeyPressed() {
  if (!g_frame) return 0;
  const InputFrame& f = *g_frame;
  // The conditional covers the whole || chain, so a move alone gives 1.
  return f.moveX != 0 || f.moveY != 0 || f.buttons[0] || f.buttons[1] ? 1 : 0;
}

int DecidePressed() { return g_frame && g_frame->buttons[0] ? 1 : 0; }

void SetCharacterPlaceLookup(CharacterPlaceLookup lookup) { g_lookup = lookup; }

CharacterPlace PlaceOf(const void* character) {
  if (!g_lookup || !character) return {};
  return g_lookup(character);
}

void SetRandom(RandomGenerator* random) { g_random = random; }
RandomGenerator* Random() { return g_random; }

}  // namespace actionservices
