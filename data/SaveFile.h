// The save file "qarn.sav": the party manager's state and the game-data record as an XML
// document in CP932 (declared Shift_JIS), compressed with the 332-byte-header LZSS file format
// and kept under the application-data folder in Quorvantis/qarn/save. The readers and writers
// of records, characters and the document live here; GameSystem::SaveGame and
// GameSystem::LoadSaveFile drive them.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include <pugixml.hpp>

class AttributeRecord;
class Character;

namespace save_file {
constexpr const char* kFileName = "qarn.sav";
// The folders under the application-data folder, outermost first.
std::deque<std::string> Folders();
// The native path of a save file of that name (no folder is created); empty when a name does
// not convert.
std::string Path(const std::string& fileName);
}  // namespace save_file

// True when the CP932 text is an XML 1.0 name without a namespace colon, so that it can be
// written as an element or attribute name and read back by any XML tool.
bool IsXmlName(std::string_view cp932);

// An element named by the record's name with one attribute per record attribute, appended to
// parent. Keys that are not XML names are skipped with a diagnostic; a record whose name is
// not one writes nothing and returns an empty node.
pugi::xml_node WriteRecordXml(const AttributeRecord& record, pugi::xml_node parent);
// An element named by the record's name holding, per attribute K = V, a child K with the
// attribute K = V.
void WriteRecordXmlAsChildren(const AttributeRecord& record, pugi::xml_node parent);

// The character element: its attributes, the "アイテム" child with every item and the
// "戦闘コマンド" child with 戦闘コマンド1, 戦闘コマンド2, ... in list order.
void WriteCharacterXml(const Character& character, pugi::xml_node parent);
// Reads what WriteCharacterXml wrote: the attributes (防御 as 防御力), the items in order,
// battle commands 1 to the size of the command list; then the equipment totals.
void ReadCharacterXml(Character& character, const pugi::xml_node& element);

// Serialises the document and writes it as a compressed file under the application-data
// folder and the folders. The previous file is replaced only by a complete new one; false
// when nothing was written.
bool WriteXmlDocument(std::deque<std::string> folders, const std::string& fileName, const pugi::xml_document& document);
