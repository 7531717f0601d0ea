/*
 * Checks the small tables that turn a key into a text, such as a file name or message, all loaded
 * from XML text. They differ in how the key is formed: from the element name, from element and
 * attribute name together, or from an attribute's value. In all of them the first entry of a key
 * stays. The last test covers the messages printed while loading.
 */
#include <gtest/gtest.h>

#include "data/NameLists.h"
#include "platform/Debug.h"

namespace {

TEST(NameLists, EnvTableFirstChildWinsAndSearchesEveryDepth) {
  EnvTable env;
  env.LoadText(
      "<ROOT><環境><アイテム ファイル名=\"item.xml\"/><アイテム ファイル名=\"other.xml\"/><空/></環境>"
      "<x><環境><特技 ファイル名=\"skill.xml\"/></環境></x></ROOT>",
      "env.xml");
  EXPECT_EQ(env.attributes.at("アイテム"), "item.xml");
  EXPECT_EQ(env.attributes.at("特技"), "skill.xml");
  EXPECT_FALSE(env.Has("空"));
  // Reading a missing key also adds it, so the order of these two checks matters.
  EXPECT_EQ(env.GetString("町データ"), "") << "a key env.xml lacks reads as the empty name";
  EXPECT_TRUE(env.Has("町データ"));
}

TEST(NameLists, KeyedListTakesOnlyChildrenWithTheAttribute) {
  // The first argument names the section to read, the second the attribute that supplies the
  // value. キャンセル has the attribute but lies in another section, so it is left out.
  KeyedList se("効果音", "ファイル名");
  se.LoadText(
      "<ROOT><効果音><決定 ファイル名=\"decide.wav\"/><不可/><決定 ファイル名=\"x.wav\"/></効果音>"
      "<メッセージ><キャンセル ファイル名=\"no.wav\"/></メッセージ></ROOT>",
      "se.xml");
  EXPECT_EQ(se.attributes.size(), 1u);
  EXPECT_EQ(se.attributes.at("決定"), "decide.wav");
  EXPECT_EQ(se.GetString("未登録"), "");
  EXPECT_TRUE(se.Has("未登録")) << "a missing sound name is added with an empty value";

  KeyedList messages("メッセージ", "メッセージ");
  messages.LoadText("<ROOT><メッセージ><宝箱取得 メッセージ=\"%firstnameは%itemを手に入れた！\"/></メッセージ></ROOT>",
                    "m.xml");
  EXPECT_EQ(messages.attributes.at("宝箱取得"), "%firstnameは%itemを手に入れた！");
}

TEST(NameLists, AttributeKeyedListJoinsNames) {
  AttributeKeyedList game("メッセージ");
  game.LoadText(
      "<ROOT><メッセージ><A x=\"1\" y=\"2\"/><No118 encounter=\"来たな\" defeat=\"無念\"/><A "
      "x=\"9\"/></メッセージ></ROOT>",
      "g.xml");
  // Key and attribute name are joined without a separator: A with x becomes Ax. The second A would
  // give Ax again, so its 9 is ignored.
  EXPECT_EQ(game.attributes.at("Ax"), "1");
  EXPECT_EQ(game.attributes.at("Ay"), "2");
  EXPECT_EQ(game.GetText("No118", "encounter"), "来たな");
  EXPECT_EQ(game.GetText("No119", "encounter"), "");
  EXPECT_TRUE(game.Has("No119encounter"));
}

// The element name plays no part: 別 is read as well, but its name is already taken by the first
// entry.
TEST(NameLists, MessageTableNeedsBothAttributes) {
  MessageTable d;
  d.LoadText(
      "<ROOT><説明 名称=\"シゲロ\" メッセージ=\"傷を癒す\"/><説明 メッセージ=\"名無し\"/>"
      "<別 名称=\"シゲロ\" メッセージ=\"二番目\"/><説明 名称=\"回復\"/></ROOT>",
      "desc.xml");
  EXPECT_EQ(d.attributes.size(), 1u);
  EXPECT_EQ(d.attributes.at("シゲロ"), "傷を癒す");
}

}  // namespace

namespace {

TEST(XmlDataFileDiagnostics, VerboseListsEntryCountsAndErrorsNameTheFile) {
  platform::SetDebugOutputEnabled(true);
  XmlDataFile::SetVerbose(true);
  testing::internal::CaptureStderr();
  KeyedList list("効果音", "ファイル名");
  list.LoadText("<ROOT><効果音><a ファイル名=\"1\"/><b ファイル名=\"2\"/></効果音></ROOT>", "se.xml");
  // Turned off before the broken text is loaded, so that file's name has to come from the error
  // message and not from the entry count.
  XmlDataFile::SetVerbose(false);
  list.LoadText("<ROOT><効果音>", "broken.xml");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("se.xml: 2 entries"), std::string::npos) << err;
  EXPECT_NE(err.find("broken.xml"), std::string::npos) << err;
  EXPECT_EQ(list.attributes.size(), 2u) << "a broken second file leaves the first one's entries";
}

}  // namespace
