/*
 * Checks the XML byte layer and the text helpers that the data tables build on. Text goes through
 * ParseXmlBytes into a pugixml document and back out through WriteXmlBytes, and names and values
 * must keep their double-byte characters unchanged. The remaining tests cover finding elements,
 * splitting text, reading number lists and filling records or keyed lists. Most of these pin down
 * edge cases such as empty items, trailing delimiters and repeated names.
 */
#include <gtest/gtest.h>

#include "data/AttributeRecord.h"
#include "data/NameLists.h"
#include "data/StageNumberTable.h"
#include "data/XmlDataFile.h"

namespace {

TEST(XmlBytes, NamesAndValuesKeepTheirCp932Bytes) {
  // Names whose trail bytes are ASCII characters ("ソ" 83 5C, "ー" 81 5B, "ボ" 83 7B,
  // "ポ" 83 7C, "表" 95 5C), a stray FD byte and text whitespace between elements.
  const std::string text =
      std::string(
          "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<ROOT>\n  <ソース表ボーナス ポイント=\"表示\\ソ\" 値=\"a") +
      "\xFD" + "b\"/>\n  <データ>ダンジョン</データ>\n</ROOT>\n";
  pugi::xml_document doc;
  std::string error;
  ASSERT_TRUE(ParseXmlBytes(doc, text, &error)) << error;
  pugi::xml_node root = doc.child("ROOT");
  pugi::xml_node first = root.first_child();
  EXPECT_STREQ(first.name(), "ソース表ボーナス");
  EXPECT_STREQ(first.attribute("ポイント").value(), "表示\\ソ");
  // The literal is split after \xFD because b is a hex digit and would otherwise be read as part
  // of the escape.
  EXPECT_EQ(std::string(first.attribute("値").value()), std::string("a\xFD"
                                                                    "b"));
  EXPECT_STREQ(first.next_sibling().name(), "データ");
  EXPECT_STREQ(first.next_sibling().child_value(), "ダンジョン");
  int elements = 0;
  // Elements are counted apart from all children. Both counts being 2 shows that no whitespace
  // text node was kept, while the text inside データ survives.
  for (pugi::xml_node n : root.children()) elements += n.type() == pugi::node_element;
  EXPECT_EQ(elements, 2);
  EXPECT_EQ(std::distance(root.children().begin(), root.children().end()), 2) << "whitespace text dropped";
}

TEST(XmlBytes, AnFdAfterALeadByteKeepsItsBytes) {
  // FD is no trail byte; behind a lead byte it must not be taken as the start of a masked pair,
  // whether or not the rest of the text needs masking.
  for (const std::string& name : {std::string("データ"), std::string("data")}) {
    // Holds FD behind two different lead bytes, first followed by a plain A and then by the real
    // pair 83 5C, which must still come through as one character. The A stands in its own literal
    // because it is a hex digit.
    const std::string value = std::string("\x81\xFD") + "A" + "\x83\xFD" + "\x83\x5C";
    const std::string text = "<ROOT><" + name + " v=\"" + value + "\"/></ROOT>";
    pugi::xml_document doc;
    std::string error;
    ASSERT_TRUE(ParseXmlBytes(doc, text, &error)) << error;
    EXPECT_EQ(std::string(doc.child("ROOT").child(name.c_str()).attribute("v").value()), value) << name;
  }
}

TEST(XmlBytes, BadTextGivesAnEmptyDocument) {
  // In order: an unclosed root, an unterminated attribute value, no text, a lone character without
  // markup, and an end tag differing only in case, which XML does not accept as a match.
  for (const std::string& text : {std::string("<ROOT><a x=\"1\"/>"), std::string("<ROOT><a x=\"1></ROOT>"),
                                  std::string(""), std::string("\x83\x5C"), std::string("<ROOT></root>")}) {
    pugi::xml_document doc;
    std::string error;
    EXPECT_FALSE(ParseXmlBytes(doc, text, &error)) << text;
    // pugixml can leave a partial tree behind after a parse error, so an empty document here means
    // that ParseXmlBytes discards it.
    EXPECT_FALSE(doc.first_child());
    EXPECT_FALSE(error.empty());
  }
}

TEST(XmlBytes, WriterDeclaresShiftJisStandaloneAndReadsBack) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("ROOT");
  pugi::xml_node data = root.append_child("ゲームデータ");
  data.append_attribute("面").set_value("3");
  // Mixes characters that XML must escape with ソ, whose second byte is an ASCII backslash; both
  // must survive the round trip.
  data.append_attribute("表示").set_value("ソ<&\">");
  root.append_child("パーティデータ");
  const std::string bytes = WriteXmlBytes(doc);
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>";
  EXPECT_EQ(bytes.substr(0, declaration.size()), declaration);
  // The search starts at 1 to step over the declaration at position 0. The document was built
  // without a declaration node, so the writer supplies it.
  EXPECT_EQ(bytes.find("<?xml", 1), std::string::npos) << "one declaration only";

  pugi::xml_document back;
  std::string error;
  ASSERT_TRUE(ParseXmlBytes(back, bytes, &error)) << error;
  pugi::xml_node d = back.child("ROOT").child("ゲームデータ");
  EXPECT_STREQ(d.attribute("面").value(), "3");
  EXPECT_STREQ(d.attribute("表示").value(), "ソ<&\">");
  EXPECT_TRUE(back.child("ROOT").child("パーティデータ"));
}

TEST(XmlBytes, FindElementsSearchesEveryDepthInDocumentOrder) {
  pugi::xml_document doc;
  // The second ROOT lies inside the first, so the search must go on into an element that already
  // matched. A null error pointer is accepted when the caller does not want the message.
  ASSERT_TRUE(
      ParseXmlBytes(doc, "<a><ROOT n=\"1\"><b><ROOT n=\"2\"/></b></ROOT><c><d><ROOT n=\"3\"/></d></c></a>", nullptr));
  std::vector<std::string> order;
  for (const pugi::xml_node& n : FindElements(doc, "ROOT")) order.push_back(n.attribute("n").value());
  EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_TRUE(FindElements(doc, "none").empty());
}

TEST(XmlHelpers, SplitText) {
  using V = std::vector<std::string>;
  // Each delimiter closes a piece, even an empty one, and text after the last delimiter counts
  // only if there is some. So "a," gives one piece, "," gives one empty piece and empty text gives
  // none. The delimiter is matched whole, so a lone line feed does not split on "\r\n".
  struct Case {
    const char* text;
    const char* delimiter;
    V pieces;
  } cases[] = {
      {"", ",", {}},
      {"a,b", ",", {"a", "b"}},
      {"a,,b", ",", {"a", "", "b"}},
      {"a,", ",", {"a"}},
      {",", ",", {""}},
      {"abc", ",", {"abc"}},
      {"l1\r\nl2\r\n", "\r\n", {"l1", "l2"}},
      {"l1\r\n\r\nl3", "\r\n", {"l1", "", "l3"}},
      {"l1\nl2", "\r\n", {"l1\nl2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitText(c.text, c.delimiter), c.pieces) << c.text;
}

TEST(XmlHelpers, NumberListsSkipEmptyItems) {
  using V = std::vector<std::int32_t>;
  EXPECT_EQ(ReadNumberList("3,10,20"), (V{3, 10, 20}));
  EXPECT_EQ(ReadNumberList("1,,2,"), (V{1, 2}));
  EXPECT_EQ(ReadNumberList(",,"), V{});
  // Leading space is skipped and reading stops at the first character that is not part of the
  // number, so " 5x" gives 5.
  EXPECT_EQ(ReadNumberList(" 5x,-2"), (V{5, -2}));
  // The second argument caps how many numbers are taken.
  EXPECT_EQ(ReadNumberList("1,2,3,4", 2), (V{1, 2}));
}

TEST(XmlHelpers, AttributeBagRenamesDefenceAndOverwrites) {
  pugi::xml_document doc;
  ASSERT_TRUE(ParseXmlBytes(doc, "<ROOT><スライム 防御=\"5\" 攻撃力=\"3\"/><b HP=\"1\"/><c HP=\"2\" MP=\"\"/></ROOT>",
                            nullptr));
  AttributeRecord r;
  // Set beforehand to show that reading overwrites attributes the element has and leaves the
  // others, such as 残る, alone.
  r.SetString("攻撃力", "99");
  r.SetString("残る", "x");
  ReadAttributeBag(r, doc.child("ROOT").first_child());
  EXPECT_EQ(r.tag, "スライム");
  EXPECT_EQ(r.attributes.at("防御力"), "5");
  EXPECT_EQ(r.attributes.at("攻撃力"), "3");
  EXPECT_FALSE(r.Has("防御"));
  EXPECT_EQ(r.attributes.at("残る"), "x");

  AttributeRecord all;
  // All children are merged into one record in order: HP from c replaces the 1 from b, while 防御力
  // stays from the first child because no later one sets it. The empty MP still counts as present.
  ReadChildAttributeBags(all, doc.child("ROOT"));
  EXPECT_EQ(all.attributes.at("HP"), "2") << "the last child wins";
  EXPECT_TRUE(all.Has("MP"));
  EXPECT_EQ(all.attributes.at("防御力"), "5");
}

TEST(XmlHelpers, NumberedLines) {
  KeyedList list;
  // Keys are line positions counted from 1, not the text before the dot. Each line loses
  // everything up to its first dot only, so "b.second.part" keeps "second.part", and a line
  // without a dot is kept whole.
  LoadNumberedLines(list, "a.first\r\nb.second.part\r\nwhole\r\n");
  EXPECT_EQ(list.attributes.size(), 3u);
  EXPECT_EQ(list.attributes.at("1"), "first");
  EXPECT_EQ(list.attributes.at("2"), "second.part");
  EXPECT_EQ(list.attributes.at("3"), "whole");
  KeyedList lf;
  LoadNumberedLines(lf, "1.a\n2.b");
  EXPECT_EQ(lf.attributes.size(), 1u) << "a lone line feed does not end a line";
  EXPECT_EQ(lf.attributes.at("1"), "a\n2.b");
}

TEST(XmlHelpers, StageNumbersCollectPerKey) {
  StageNumberTable t;
  // The number before the dot is ignored; the first number after it is the key and the rest are
  // collected under it. "1.3,10,20" and "2.3,30" therefore both add to key 3, giving 10, 20, 30,
  // while "3.5" creates key 5 with an empty list.
  t.ParseText("1.3,10,20\r\n2.3,30\r\n3.5\r\n\r\n4.\r\n5.7,1,2");
  using V = std::vector<std::int32_t>;
  ASSERT_NE(t.Find(3), nullptr);
  EXPECT_EQ(*t.Find(3), (V{10, 20, 30}));
  ASSERT_NE(t.Find(5), nullptr);
  EXPECT_TRUE(t.Find(5)->empty());
  EXPECT_EQ(*t.Find(7), (V{1, 2}));
  EXPECT_EQ(t.stages.size(), 3u) << "lines without numbers are skipped";
  EXPECT_EQ(t.Find(4), nullptr);
}

}  // namespace
