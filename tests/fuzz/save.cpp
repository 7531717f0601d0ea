// The save file, decoded from its compressed-file image and as the XML document inside it:
// the first byte picks which. The document is applied to a game system of its own each time,
// as GameSystem::LoadSaveFile does.
#include <memory>
#include <string>
#include <string_view>

#include "app/LzssCodec.h"
#include "data/CharacterServices.h"
#include "data/GameData.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/XmlDataFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::SetUpOnce();
  if (size == 0) return 0;
  const char* rest = reinterpret_cast<const char*>(data + 1);
  const std::size_t n = size - 1;
  ByteBuffer decoded;
  std::string_view text(rest, n);
  if (data[0] & 1) {
    decoded = LzssCodec::DecodeFileImage(rest, n);
    if (!decoded) return 0;
    text = decoded.view();
  }
  pugi::xml_document document;
  std::string error;
  if (!ParseXmlBytes(document, text, &error)) return 0;

  GameSystem* gs = GameSystem::Instance();
  PartyManager party;
  PartyManager* const old = gs->party;
  gs->party = &party;
  characters::SetGameCounters(&party.CounterService());
  gs->gameData = std::make_unique<GameData>();
  gs->ApplySaveDocument(document);
  // What was read is written back as the next save would write it.
  pugi::xml_document again;
  gs->BuildSaveDocument(again);
  (void)WriteXmlBytes(again);
  characters::SetGameCounters(nullptr);
  gs->party = old;
  gs->gameData.reset();
  return 0;
}
