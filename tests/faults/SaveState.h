// A save whose wholeness can be checked: the game-data record holds a generation number and
// a long text made from it, so a file mixed from two saves, or cut short, cannot pass as one.
// Shared by the fault tests and the child program they kill.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/LzssCodec.h"
#include "data/GameData.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/SaveFile.h"
#include "data/XmlDataFile.h"

namespace savestate {

// Enough text that the compressed file spans many disk blocks.
inline std::string Bulk(int generation, std::size_t length = 40000) {
  std::string text(length, 'a');
  std::uint32_t x = 2654435761u * static_cast<std::uint32_t>(generation + 1);
  for (char& c : text) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>('a' + (x >> 16) % 26);
  }
  return text;
}

// Makes the game system's save state that of the generation (an empty party of its own).
inline void Fill(GameSystem* gs, int generation) {
  if (!gs->party) gs->party = new PartyManager();
  if (!gs->gameData) gs->gameData = std::make_unique<GameData>();
  gs->gameData->SetInt("generation", generation);
  gs->gameData->SetString("bulk", Bulk(generation));
}

// The generation of the save file at path, or nothing when it does not load whole.
inline std::optional<int> Read(const std::string& path) {
  LzssCodec codec;
  const ByteBuffer bytes = codec.ReadFile(path.c_str());
  if (!bytes) return std::nullopt;
  pugi::xml_document doc;
  std::string error;
  if (!ParseXmlBytes(doc, bytes.view(), &error)) return std::nullopt;
  const pugi::xml_node data = doc.child("root").child("ゲームデータ");
  const pugi::xml_attribute generation = data.child("generation").attribute("generation");
  const pugi::xml_attribute bulk = data.child("bulk").attribute("bulk");
  if (!generation || !bulk) return std::nullopt;
  const int g = generation.as_int(-1);
  if (g < 0 || bulk.value() != Bulk(g)) return std::nullopt;
  return g;
}

}  // namespace savestate
