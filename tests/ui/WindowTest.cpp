// The window base: layout reading, fitting, elements and what a window queues to draw.
#include <gtest/gtest.h>

#include <cmath>

#include "media/TextureAtlas.h"
#include "platform/Clock.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/windows/MenuWindows.h"

namespace {

using windowtest::PanelWindow;

class WindowLayoutTest : public windowtest::WindowFixture {};

// The elements carry no text and all sit at 0, 0, so only their number can influence the rows and
// columns tested below.
std::string Children(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "<e x=\"0\" y=\"0\"/>";
  return s;
}

TEST_F(WindowLayoutTest, RowsAndColumnsFollowTheElementCount) {
  struct Case {
    const char* attributes;
    int children;
    int rows, columns;
  } cases[] = {
      {"列=\"2\" 行=\"-1\"", 5, 2, 2},   // rows = 5 / 2
      {"行=\"3\" 列=\"-1\"", 2, 3, 0},   // columns = 2 / 3: none
      {"行=\"-1\" 列=\"-1\"", 4, 4, 1},  // one column, a row each
      {"行=\"0\" 列=\"0\"", 0, 1, 1},   {"", 3, 1, 1},
  };
  for (const Case& c : cases) {
    UseLayout(std::string("<w x=\"0\" y=\"0\" ") + c.attributes + ">" + Children(c.children) + "</w>");
    PanelWindow w;
    w.Open("w", 0);
    EXPECT_EQ(w.rows, c.rows) << c.attributes;
    EXPECT_EQ(w.columns, c.columns) << c.attributes;
    // Every child becomes an element whatever the grid says: the case without attributes keeps a 1
    // by 1 grid and still holds its three elements.
    EXPECT_EQ(w.elements.size(), static_cast<std::size_t>(c.children));
    // The layout is kept between opens, so each case drops its own before the next one installs
    // another.
    windowlayouts::Forget();
  }
}

TEST_F(WindowLayoutTest, ZeroColumnsArrangeAsOneColumn) {
  // 列 -1 with more rows than elements leaves 0 columns; the grid must not divide by it.
  UseLayout("<w x=\"0\" y=\"0\" 行=\"3\" 列=\"-1\" 配置=\"自動\"><e 文字列=\"あ\"/><e 文字列=\"い\"/></w>");
  PanelWindow w;
  w.Open("w", 0);
  // The division 2 / 3 gives 0, and that 0 stays in the field. Only the arranging treats it as one
  // column, which puts both elements at x 0, the second below the first.
  EXPECT_EQ(w.columns, 0);
  ASSERT_EQ(w.elements.size(), 2u);
  EXPECT_EQ(w.elements[0]->x, 0);
  EXPECT_EQ(w.elements[1]->x, 0);
  EXPECT_GT(w.elements[1]->y, w.elements[0]->y);
}

TEST_F(WindowLayoutTest, AnchorTexts) {
  // A missing 基点 gives 4, while an empty one gives 0 just as 中央 does, so absent and empty
  // attributes have to be told apart.
  struct Case {
    const char* attribute;
    int anchor;
  } cases[] = {{"", 4}, {"基点=\"中央\"", 0}, {"基点=\"左下\"", 9}, {"基点=\"右上\"", 6}, {"基点=\"\"", 0}};
  for (const Case& c : cases) {
    UseLayout(std::string("<w x=\"0\" y=\"0\" ") + c.attribute + "/>");
    PanelWindow w;
    w.Open("w", 0);
    EXPECT_EQ(w.anchor, c.anchor) << c.attribute;
    windowlayouts::Forget();
  }
  PanelWindow none;  // no node: the constructed anchor
  none.Open("w", 0);
  // A node without 基点 would have set 4, so 0 shows that opening without a node leaves the anchor
  // alone.
  EXPECT_EQ(none.anchor, 0);
}

TEST_F(WindowLayoutTest, WidthBeatsHabaAndTwoNodesMerge) {
  // The second node sits inside a group and still counts, so nodes of the same name are merged
  // even when they are at different depths.
  UseLayout(
      "<w x=\"10.5\" y=\"20\" 幅=\"100\" width=\"200\" 高さ=\"50\" 基点=\"左\"><e x=\"1\" y=\"0\"/></w>"
      "<group><w x=\"30\" y=\"40\" 配置=\"自動\"><e x=\"2\" y=\"0\"/></w></group>");
  PanelWindow w;
  w.Open("w", 0);
  EXPECT_EQ(w.width, 200);
  EXPECT_EQ(w.layoutWidth, 200);
  // The later node gives no height, so the earlier 50 survives. The anchor behaves differently: a
  // missing 基点 resets it to 4.
  EXPECT_EQ(w.height, 50);
  EXPECT_EQ(w.anchorX, 30);  // the later node's point
  EXPECT_EQ(w.anchorY, 40);
  EXPECT_EQ(w.anchor, 4);  // the later node has no 基点
  ASSERT_EQ(w.elements.size(), 2u);
  // The automatic grid of the second node placed both children (one column, no text: y 0).
  EXPECT_EQ(w.elements[0]->x, 0);
  EXPECT_EQ(w.elements[1]->x, 0);
}

TEST_F(WindowLayoutTest, TheLookupTrimsTrailingBlanksAndTheNameStays) {
  UseLayout("<商店品種ウインドウ x=\"5\" y=\"6\" 基点=\"左\"/>");
  // A half-width blank, a full-width blank and no blank must all find the same node, while GetName
  // returns the name exactly as it was passed to Open.
  for (const std::string name : {"商店品種ウインドウ ", "商店品種ウインドウ　", "商店品種ウインドウ"}) {
    PanelWindow w;
    w.Open(name, 0);
    EXPECT_EQ(w.anchorX, 5) << name;
    EXPECT_EQ(w.GetName(), name);
  }
  EXPECT_EQ(windowlayouts::NodeName("ソ "), "ソ");  // 83 5C: a trail byte, not a blank
  // A name made only of blanks trims down to an empty string.
  EXPECT_EQ(windowlayouts::NodeName("  "), "");
}

TEST_F(WindowLayoutTest, ATextChildIsSkippedWithADiagnostic) {
  UseLayout("<w x=\"0\" y=\"0\">text<e x=\"3\" y=\"0\"/></w>");
  PanelWindow w;
  const std::string printed = testsupport::PrintedDiagnostics([&] { w.Open("w", 0); });
  EXPECT_NE(printed.find("_window.xml"), std::string::npos) << printed;
  // The text node adds no element and does not end the reading either: the sibling after it is
  // still taken.
  ASSERT_EQ(w.elements.size(), 1u);
  EXPECT_EQ(w.elements[0]->x, 3);
}

TEST_F(WindowLayoutTest, FitTakesTheMarginTwiceAndEmptyWindowsHaveNoFrame) {
  UseLayout(
      "<w x=\"100\" y=\"50\" 基点=\"左\"><e x=\"32\" y=\"8\"/><e x=\"232\" y=\"8\"/></w><z x=\"0\" y=\"0\" "
      "基点=\"左\"><e x=\"0\" y=\"0\"/></z>");
  PanelWindow w;
  w.Open("w", 0);
  // Elements without text have no size here, so the far one ends at 232, 8. Adding the near margin
  // once more gives 232 + 32 = 264 and 8 + 8 = 16.
  EXPECT_EQ(w.width, 264);
  EXPECT_EQ(w.height, 16);
  // Left, top, right, bottom. The inner rectangle lies 4 outside the fitted area (100 - 4 = 96,
  // 100 + 264 + 4 = 368), and the outer one lies 2 further out on each side.
  const float inner[4] = {96, 46, 368, 70}, outer[4] = {94, 44, 370, 72};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(w.innerRect[i], inner[i]) << i;
    EXPECT_EQ(w.outerRect[i], outer[i]) << i;
  }
  w.Draw(0.5f, nullptr);
  EXPECT_EQ(Bands().size(), 5u);  // four frame bands and the background

  Graphics::Instance()->ClearDrawQueue();
  // A single element at 0, 0 without text spans nothing. The rectangles then stay all zero instead
  // of getting the usual padding, and Draw queues neither frame nor background.
  PanelWindow empty;
  empty.Open("z", 0);
  EXPECT_EQ(empty.width, 0);
  for (float v : empty.outerRect) EXPECT_EQ(v, 0);
  empty.Draw(0.5f, nullptr);
  EXPECT_TRUE(Bands().empty());
}

TEST_F(WindowLayoutTest, AnchorsPlaceTheFrame) {
  // Bottom-anchored windows hang above their point; centred ones move left by half the
  // width on every fit.
  UseLayout("<w x=\"300\" y=\"400\" 基点=\"下\"><e x=\"10\" y=\"10\"/><e x=\"90\" y=\"30\"/></w>");
  PanelWindow w;
  w.Open("w", 0);
  EXPECT_EQ(w.width, 100);
  EXPECT_EQ(w.height, 40);
  // The height is 30 + 10 = 40, so the top stands at 400 - 40 = 360. The width is 90 + 10 = 100,
  // and half of it taken from 300 gives x 250.
  EXPECT_EQ(w.y, 360);
  EXPECT_EQ(w.x, 250);
  int size[2] = {0, 0};
  // The shift starts from the current x and not from the layout's point: 250 - 50 = 200. Code that
  // fits such a window again has to expect the move.
  w.FitFrame(size);
  EXPECT_EQ(w.x, 200);  // kept: a centred window fitted twice moves twice
}

TEST_F(WindowLayoutTest, CodeElementsStandBeforeTheLayoutsAndASecondOpenAppendsAgain) {
  UseLayout("<タイトルウインドウ x=\"0\" y=\"0\" 基点=\"左\"><e 文字列=\"終わり\"/></タイトルウインドウ>");
  const std::vector<std::string> entries = {"はじめから", "続きから"};
  TitleMenuWindow w;
  // The entry list travels as an address in Open's integer parameter, and the window keeps that
  // number in openParameter. The list is declared before the window, so it outlives it.
  w.Open("タイトルウインドウ", reinterpret_cast<std::intptr_t>(&entries));
  auto texts = [&] {
    std::vector<std::string> out;
    // This dereferences ownedText unchecked, which holds because every entry and the layout's one
    // child have a text.
    for (const auto& e : w.elements) out.push_back(*e->ownedText);
    return out;
  };
  EXPECT_EQ(texts(), (std::vector<std::string>{"はじめから", "続きから", "終わり"}));
  w.Open("タイトルウインドウ", reinterpret_cast<std::intptr_t>(&entries));
  // Opening again clears neither kind of element: two entries and one layout child, twice, make
  // six.
  EXPECT_EQ(texts().size(), 6u);
  EXPECT_EQ(w.openParameter, reinterpret_cast<std::intptr_t>(&entries));
}

TEST_F(WindowLayoutTest, TheLayoutIsReadOnceAndKept) {
  UseLayout("<w x=\"7\" y=\"0\"/>");
  const pugi::xml_document* kept = windowlayouts::Document();
  PanelWindow a, b;
  a.Open("w", 0);
  b.Open("w", 0);
  // The same document address after two opens shows that neither of them replaced the parsed
  // layout.
  EXPECT_EQ(windowlayouts::Document(), kept);
  EXPECT_EQ(b.anchorX, 7);
}

TEST_F(WindowLayoutTest, MeasuringKeepsThePreviousSizeForElementsWithoutText) {
  PanelWindow w;
  w.elements.push_back(std::make_unique<WindowElement>());  // first, nothing: 0 x 0
  w.AddTextElement("あいう", 0, 0, 0xFFFFFFFF, 5);
  w.elements.push_back(std::make_unique<WindowElement>());
  int size[2];
  w.MeasureElements(size);
  EXPECT_EQ(w.elements[0]->width, 0);
  EXPECT_EQ(w.elements[0]->height, 0);
  EXPECT_GT(w.elements[1]->width, 0);
  EXPECT_EQ(w.elements[2]->width, w.elements[1]->width);
  EXPECT_EQ(size[0], static_cast<int>(w.elements[1]->width));
  PanelWindow none;
  // A window without elements measures -1 by -1, which differs from the 0 by 0 of an element
  // without text. The array still holds the earlier result, so the -1 must really be written.
  none.MeasureElements(size);
  EXPECT_EQ(size[0], -1);
  EXPECT_EQ(size[1], -1);
}

// ---- elements ----

class WindowElementTest : public windowtest::WindowFixture {};

TEST_F(WindowElementTest, AttributesOfALayoutChild) {
  // 左 and a missing attribute both give 5, so a misspelt default would not show up in those two
  // cases; 4 and 6 prove that the attribute is read.
  struct Case {
    const char* attributes;
    int alignment;
  } cases[] = {{"", 5}, {"alignment=\"中央\"", 4}, {"alignment=\"右\"", 6}, {"alignment=\"左\"", 5}};
  for (const Case& c : cases) {
    pugi::xml_document doc;
    ASSERT_TRUE(ParseXmlBytes(doc, std::string("<e ") + c.attributes + "/>", nullptr));
    WindowElement e;
    e.Parse(doc.first_child());
    EXPECT_EQ(e.alignment, c.alignment) << c.attributes;
  }
  pugi::xml_document doc;
  ASSERT_TRUE(ParseXmlBytes(doc,
                            "<項目 x=\"12.7\" y=\"-3\" 全角=\"\" 文字列=\"セーブ\" 次=\"セーブ\" 出力=\"o\" "
                            "プレフィックス=\"p\" サフィックス=\"円\"/>",
                            nullptr));
  WindowElement e;
  e.Parse(doc.first_child());
  EXPECT_EQ(e.name, "項目");
  // An element's position is a whole number, and the fraction is cut off: 12.7 becomes 12.
  EXPECT_EQ(e.x, 12);
  EXPECT_EQ(e.y, -3);
  // An 全角 attribute that is present but empty reads as 0.
  EXPECT_EQ(e.fullWidth, 0);
  ASSERT_TRUE(e.ownedText);
  EXPECT_EQ(*e.ownedText, "セーブ");
  EXPECT_EQ(e.layoutText, "セーブ");
  EXPECT_EQ(e.next, "セーブ");
  EXPECT_EQ(e.outputKey, "o");
  EXPECT_EQ(e.prefix, "p");
  EXPECT_EQ(e.suffix, "円");
  const WindowElement copy(e);
  // The copy owns a string of its own, so either element can change or free its text without
  // touching the other.
  EXPECT_NE(copy.ownedText.get(), e.ownedText.get());
  EXPECT_EQ(*copy.ownedText, "セーブ");
  // What it shows is copied; what names it and what choosing it does is not.
  EXPECT_EQ(copy.prefix, "p");
  EXPECT_EQ(copy.suffix, "円");
  EXPECT_TRUE(copy.name.empty());
  EXPECT_TRUE(copy.layoutText.empty());
  EXPECT_TRUE(copy.outputKey.empty());
  EXPECT_TRUE(copy.next.empty());

  // Unlike an element's x, the window's point keeps its fraction.
  UseLayout("<w x=\"12.7\" y=\"0\" 基点=\"左\"/>");
  PanelWindow w;
  w.Open("w", 0);
  EXPECT_FLOAT_EQ(w.anchorX, 12.7f);
}

TEST_F(WindowElementTest, GradeColours) {
  // The match is exact and case-sensitive: "SS", "s" and the empty grade all fall through to
  // 0xffffd000, which differs from the colour of D only in its green byte.
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"S", 0xff00ffffu}, {"A", 0xffff0000u},  {"B", 0xffffc0cbu}, {"C", 0xffb9c42fu},
      {"D", 0xffffd400u}, {"SS", 0xffffd000u}, {"", 0xffffd000u},  {"s", 0xffffd000u},
  };
  for (const auto& [grade, colour] : cases) EXPECT_EQ(GradeColour(grade), colour) << grade;
}

// Sprites as the atlas set queues them.
class RecordingSprites : public SpriteTextureService {
 public:
  std::vector<SpriteQuad> quads;
  void CreateFromMemory(const std::string&, ByteBuffer) override {}
  bool BindPlain(const std::string& name, float* w, float* h, float* tw, float* th) override {
    // Other names fail to bind, so quads appear only if the element's icon name arrives here
    // unchanged. The 22 reported below is what the test's steps of 11 are half of.
    if (name != "star.png") return false;
    *w = *h = 22;
    *tw = *th = 32;
    return true;
  }
  void QueueQuad(const SpriteQuad& q) override { quads.push_back(q); }
};

TEST_F(WindowElementTest, IconRowsDrawFiveToARow) {
  testsupport::ScratchFolder folder(true);  // no atlas file: the plain picture is drawn
  RecordingSprites sprites;
  GameSystem* game = GameSystem::Instance();
  std::unique_ptr<TextureAtlas> saved = std::move(game->atlases);
  game->atlases = std::make_unique<TextureAtlas>(&sprites);
  PanelWindow w;
  w.x = 100;
  w.y = 200;
  WindowElement e;
  e.iconName = "star.png";
  e.iconCount = 7;
  e.x = 10;
  e.y = 20;
  e.ownedText = std::make_unique<std::string>("出ない");
  w.DrawElement(e, 0.5f, nullptr);
  // A count of 0 adds no quad and does not fall back to the text: the total checked below stays at
  // 7.
  e.iconCount = 0;
  w.DrawElement(e, 0.5f, nullptr);
  // The game's atlases go back before the first ASSERT, because a failing one returns from the
  // test and would leave the game with an atlas set that points at the local sprites.
  game->atlases = std::move(saved);
  ASSERT_EQ(sprites.quads.size(), 7u);
  EXPECT_TRUE(text_.quads.empty()) << "an icon row never draws its text";
  const float left = sprites.quads[0].corners[0].x, top = sprites.quads[0].corners[0].y;
  EXPECT_FLOAT_EQ(left, 110);
  EXPECT_FLOAT_EQ(top, 220);
  for (int i = 0; i < 7; ++i) {
    const QuadCorner& c = sprites.quads[static_cast<std::size_t>(i)].corners[0];
    // Icons fill a row of five and then start the next: number 6 has 6 % 5 = 1 and 6 / 5 = 1, so
    // it stands at 121, 231.
    EXPECT_FLOAT_EQ(c.x, left + static_cast<float>((i % 5) * 11)) << i;
    EXPECT_FLOAT_EQ(c.y, top + static_cast<float>((i / 5) * 11)) << i;
    EXPECT_FLOAT_EQ(c.z, 0.5f * 0.9999f);
    EXPECT_FLOAT_EQ(sprites.quads[0].corners[3].x - left, 11) << "half size";
  }
}

TEST_F(WindowElementTest, AFileElementWithoutACharacterDrawsOnlyItsValue) {
  PanelWindow w;
  const std::string value = "値";
  WindowElement e;
  e.name = "ファイル";
  // The element only points at the bound string, so the string is declared first and outlives it.
  e.boundValue = &value;
  e.ownedText = std::make_unique<std::string>("出ない");
  w.DrawElement(e, 0.5f, nullptr);
  EXPECT_EQ(text_.quads.size(), 1u);
  // One quad could come from either text, so the renderer's cached layouts tell which of the two
  // was really laid out.
  ASSERT_NE(w.textRenderer->CachedLayout("値"), nullptr);
  EXPECT_EQ(w.textRenderer->CachedLayout("出ない"), nullptr);
}

// ---- drawing ----

TEST_F(WindowLayoutTest, FrameBandsBackgroundAndElementsStandAtTheirDepths) {
  UseLayout("<w x=\"100\" y=\"100\" 基点=\"左\"><e x=\"8\" y=\"8\" 文字列=\"あ\"/></w>");
  PanelWindow w;
  w.Open("w", 0);
  w.backgroundColour[0] = 0.5f;
  w.alpha = 0.5f;
  const float offset[2] = {10, 20};
  w.Draw(0.8f, offset);
  const std::vector<DrawRecord> bands = Bands();
  ASSERT_EQ(bands.size(), 5u);
  // Back to front: the four bands at d (the first queued drawn last), then the background
  // at 0.999 d.
  const float* o = w.outerRect;
  const float* in = w.innerRect;
  // Top, bottom, left, right, each as left, top, right, bottom. The first two span the whole width
  // and the sides run only between the inner edges, so no corner is covered twice, which would
  // show on a translucent frame.
  const float expected[4][4] = {
      {o[0], o[1], o[2], in[1]}, {o[0], in[3], o[2], o[3]}, {o[0], in[1], in[0], in[3]}, {in[2], in[1], o[2], in[3]}};
  for (int i = 0; i < 4; ++i) {
    const DrawVertex* v = bands[static_cast<std::size_t>(3 - i)].vertices;
    EXPECT_FLOAT_EQ(v[0].z, 0.8f);
    // The offset is added only while drawing; the window's own rectangles stay where the fit put
    // them.
    EXPECT_FLOAT_EQ(v[0].x, expected[i][0] + 10) << i;
    EXPECT_FLOAT_EQ(v[0].y, expected[i][1] + 20) << i;
    EXPECT_FLOAT_EQ(v[3].x, expected[i][2] + 10) << i;
    EXPECT_FLOAT_EQ(v[3].y, expected[i][3] + 20) << i;
    EXPECT_EQ(v[0].colour, 0x7FFFFFFFu);
  }
  EXPECT_FLOAT_EQ(bands[4].vertices[0].z, 0.8f * 0.999f);
  // Half of 255 is 127.5, cut to 7F for both alpha and red. The frame above stays white and takes
  // only the window's alpha.
  EXPECT_EQ(bands[4].vertices[0].colour, 0x7F7F0000u);
  ASSERT_EQ(text_.quads.size(), 1u);
  // The text stands one more factor of 0.999 nearer than the background, so it is drawn over it.
  EXPECT_FLOAT_EQ(text_.quads[0].corners[0].z, 0.8f * 0.999f * 0.999f);

  w.visible = 0;
  // What the visible window queued has to go first, or the checks for emptiness would find it.
  Graphics::Instance()->ClearDrawQueue();
  text_.quads.clear();
  w.moreMark = 1;
  w.Draw(0.8f, nullptr);
  EXPECT_TRUE(Bands().empty());
  EXPECT_TRUE(text_.quads.empty()) << "no key-wait mark on a hidden window";
}

TEST_F(WindowLayoutTest, TheKeyWaitMarkBlinksEvery900Milliseconds) {
  PanelWindow w;
  const int rect[4] = {100, 100, 300, 200};
  w.SetFrameRect(rect);
  w.moreMark = 1;
  // The 0 beside 225 is never compared, since that case computes its own expected value below.
  const std::pair<std::uint32_t, float> times[] = {{0, 0.25f}, {450, 1.0f}, {900, 0.25f}, {1350, 1.0f}, {225, 0.0f}};
  for (const auto& [ms, want] : times) {
    platform::SetFixedClock(true, ms);
    text_.quads.clear();
    w.Draw(0.5f, nullptr);
    // The clock is released before the ASSERT, which returns on failure and would otherwise leave
    // later tests with a frozen time.
    platform::SetFixedClock(false);
    // The window has no elements, so the only text quad can be the mark.
    ASSERT_EQ(text_.quads.size(), 1u) << ms;
    const float a = static_cast<float>(text_.quads[0].corners[0].colour >> 24) / 255.0f;
    // 900 milliseconds cover half a sine wave, so 225 is 45 degrees: 0.7071 * 0.75 + 0.25 is about
    // 0.78. The absolute value makes 1350, at 270 degrees, as bright as 450.
    const float expectA = ms == 225 ? std::fabs(std::sin(45 * 0.0174533f)) * 0.75f + 0.25f : want;
    EXPECT_NEAR(a, expectA, 1.5f / 255) << ms;
  }
}

}  // namespace
