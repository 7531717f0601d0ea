// What the drawing and waiting actions need of the game above the frame: the atlas set they
// draw from, the step's input frame and where a character stands. The game system connects
// them when it builds its atlases; tests connect their own. Unset, pictures draw nothing, no
// key is pressed and a character stands at (0, 0).
#pragma once

class RandomGenerator;
class TextureAtlas;
struct InputFrame;

namespace actionservices {

struct CharacterPlace {
  float x = 0, y = 0;
  float height = 0;  // the figure's height value, for drawing at its middle
};

using CharacterPlaceLookup = CharacterPlace (*)(const void* character);

void SetAtlases(TextureAtlas* atlases);
TextureAtlas* Atlases();
void SetInputFrame(const InputFrame* frame);
// 1 when the step's input frame has a move or the decide or cancel button.
int AnyKeyPressed();
// 1 when the step's input frame has the decide button (a press, or a repeat while it is held).
int DecidePressed();
void SetCharacterPlaceLookup(CharacterPlaceLookup lookup);
CharacterPlace PlaceOf(const void* character);
// The game's random generator (the door's cut-ins and shakes); null until the game sets it.
void SetRandom(RandomGenerator* random);
RandomGenerator* Random();

}  // namespace actionservices
