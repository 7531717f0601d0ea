/*
 * Runs qarn-tool as a command and judges it by its exit status, its printed text and the files it
 * leaves in scratch folders. The statuses checked are 2 for a wrong call, 1 for work that failed
 * or was refused in part, and 0 for success. The round trips feed the output of one command to the
 * next, and one of them also reads the packed archive through Archive, so that tool and game must
 * agree on the format. Archives that the pack command would not produce are put together byte by
 * byte.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/Archive.h"
#include "platform/Files.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ReadAll;
using testsupport::RunCommand;
using testsupport::ScratchFolder;

std::string Tool() { return testsupport::ToolPath("qarn-tool"); }

TEST(QarnTool, WrongCallsNameTheProblemThenPrintUsageAndExit2) {
  ScratchFolder w;
  const std::string err = w.Path() + "/err.txt";
  struct Case {
    const char* args;
    const char* problem;
  } cases[] = {
      {"", "qarn-tool: no command given\n"},
      {" pakc a b", "qarn-tool: unknown command 'pakc'\n"},
      {" pack onlyone", "qarn-tool: pack needs OUT.dat and DIR\n"},
      {" save-encode a b", "qarn-tool: save-encode needs IN, OUT and NAME\n"},
      {" list", "qarn-tool: list needs ARCHIVE\n"},
      {" list a b c", "qarn-tool: list takes ARCHIVE only; 3 arguments were given\n"},
      {" save-encode a b c d", "qarn-tool: save-encode takes IN, OUT and NAME only; 4 arguments were given\n"},
      {" --helpme", "qarn-tool: unknown command '--helpme'\n"},
  };
  for (const Case& c : cases) {
    // Each args string brings its own leading space, so the empty one runs the tool with no
    // argument at all. The redirection truncates err.txt on each run, so a case sees its own
    // message and not the one before it.
    EXPECT_EQ(RunCommand(Tool() + c.args + " 2>" + err), 2) << c.args;
    const std::string printed = ReadAll(err);
    // rfind with position 0 can match at the start only, so this is a prefix test: the problem has
    // to come before the usage text.
    EXPECT_EQ(printed.rfind(c.problem, 0), 0u) << printed;
    EXPECT_NE(printed.find("usage: qarn-tool COMMAND"), std::string::npos) << c.args;
  }
}

TEST(QarnTool, HelpPrintsTheUsageAndSucceeds) {
  ScratchFolder w;
  for (const char* flag : {"--help", "-h"}) {
    // Help that was asked for goes to standard output with status 0, while standard error has to
    // stay empty.
    ASSERT_EQ(RunCommand(Tool() + " " + flag + " >" + w.Path() + "/out.txt 2>" + w.Path() + "/err.txt"), 0) << flag;
    EXPECT_EQ(ReadAll(w.Path() + "/out.txt").rfind("usage: qarn-tool COMMAND", 0), 0u) << flag;
    EXPECT_EQ(ReadAll(w.Path() + "/err.txt"), "") << flag;
  }
}

TEST(QarnTool, PackListUnpackRoundTripWithJapaneseNames) {
  ScratchFolder src, out, work(true);
  // 3000 equal bytes compress well, which gives the archive an entry for the lzss check on the
  // listing.
  std::string big(3000, 'z');
  src.Write("町.xml", "<ROOT><町/></ROOT>");
  src.Write("image/戦士.png", big);
  src.Write("lua/event.lua", "function inn() end");
  const std::string dat = work.Path() + "/qarn.dat";
  ASSERT_EQ(RunCommand(Tool() + " pack " + dat + " " + src.Path()), 0);

  ASSERT_EQ(RunCommand(Tool() + " list " + dat + " > " + out.Path() + "/list.txt"), 0);
  const std::string listing = ReadAll(out.Path() + "/list.txt");
  // The escapes are the UTF-8 bytes of 町. A plain literal would not do, since plain literals serve
  // as the CP932 names that Load takes further down.
  EXPECT_NE(listing.find("\xE7\x94\xBA.xml"), std::string::npos);  // UTF-8 on the terminal
  EXPECT_NE(listing.find("lzss"), std::string::npos);

  ASSERT_EQ(RunCommand(Tool() + " unpack " + dat + " " + out.Path() + "/x"), 0);
  // The folder is gone: image/戦士.png comes out as x/戦士.png, because an entry is stored under its
  // bare name.
  EXPECT_EQ(ReadAll(out.Native("x/戦士.png")), big);
  EXPECT_EQ(ReadAll(out.Native("x/event.lua")), "function inn() end");

  // The game reads every file back, by CP932 name and by prefix.
  platform::SetProgramFolder(out.Path());
  // The instance is shared by the whole process, so an older one has to go before Instance() is
  // called under the new program folder.
  Archive::DestroyInstance();
  ByteBuffer data = Archive::Instance()->Load("戦士.png");
  ASSERT_TRUE(data);
  EXPECT_EQ(data.view(), big);
  // "EVENT" has to find event.lua: the case differs and the extension is left off.
  data = Archive::Instance()->Load("EVENT");
  ASSERT_TRUE(data);
  EXPECT_EQ(data.view(), "function inn() end");
  // Leaves neither the open archive nor the changed program folder to tests that run later in this
  // process.
  Archive::DestroyInstance();
  platform::SetProgramFolder("");
}

TEST(QarnTool, TwoFilesWithOneBareNameAreAnError) {
  ScratchFolder src, work;
  src.Write("a/same.png", "1");
  src.Write("b/same.png", "2");
  // Without their folders both files would become the entry same.png, so packing stops with status
  // 1 and must not leave an archive behind.
  EXPECT_EQ(RunCommand(Tool() + " pack " + work.Path() + "/qarn.dat " + src.Path() + " 2>/dev/null"), 1);
  EXPECT_FALSE(std::filesystem::exists(work.Path() + "/qarn.dat"));
}

TEST(QarnTool, UnpackRefusesNamesThatLeaveTheFolder) {
  ScratchFolder work;
  // A 32-byte header and two entries of 272 bytes: 32 + 544 = 576 bytes before the first block.
  std::string a(32 + 2 * 272, '\0');
  a[0] = 2;
  const std::string names[] = {"../evil.txt", "fine.txt"};
  for (int i = 0; i < 2; ++i) {
    std::copy(names[i].begin(), names[i].end(), a.begin() + 32 + i * 272);
    // The block's offset is stored low byte first. 576 is 0x240, so 0x40 goes to byte 260 of the
    // entry and 0x02 to byte 261. The string does not grow inside this loop, so both entries point
    // at the same block.
    a[32 + i * 272 + 260] = static_cast<char>(a.size());
    a[32 + i * 272 + 261] = static_cast<char>(a.size() >> 8);
  }
  std::string block(36, '\0');
  // The length of the data that follows the 36-byte block header, here the two bytes of "ok".
  block[16] = 2;
  block[24] = 1;
  a += block + "ok";
  work.Write("bad.dat", a);
  // A link already in the folder under an entry's name is replaced, not written through.
  work.Write("outside.txt", "keep");
  std::filesystem::create_directories(work.Path() + "/out");
  std::filesystem::create_symlink(work.Path() + "/outside.txt", work.Path() + "/out/fine.txt");
  // The refused name turns the status into 1 but does not end the run: fine.txt must still be
  // unpacked.
  EXPECT_EQ(RunCommand(Tool() + " unpack " + work.Path() + "/bad.dat " + work.Path() + "/out 2>/dev/null"), 1);
  EXPECT_EQ(ReadAll(work.Path() + "/out/fine.txt"), "ok");
  EXPECT_FALSE(std::filesystem::is_symlink(work.Path() + "/out/fine.txt"));
  EXPECT_EQ(ReadAll(work.Path() + "/outside.txt"), "keep");
  // Joined to the out folder, "../evil.txt" would land here, one level up.
  EXPECT_FALSE(std::filesystem::exists(work.Path() + "/evil.txt"));
}

// An archive of raw blocks, entries in the order given (names may repeat).
std::string RawArchive(const std::vector<std::pair<std::string, std::string>>& files) {
  // The whole entry table is laid out first, so that a.size() is the offset of the next block in
  // each round of the loop. With three files the table ends at 32 + 816 = 848; if the first holds
  // "first", the second block starts at 848 + 36 + 5 = 889.
  std::string a(32 + files.size() * 272, '\0');
  // The count and each content length get a single byte and the offsets get two, so callers must
  // stay below 256 files, 256 bytes per file and 65536 bytes before the last block.
  a[0] = static_cast<char>(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::size_t entry = 32 + i * 272;
    std::copy(files[i].first.begin(), files[i].first.end(), a.begin() + entry);
    a[entry + 260] = static_cast<char>(a.size());
    a[entry + 261] = static_cast<char>(a.size() >> 8);
    std::string block(36, '\0');
    block[16] = static_cast<char>(files[i].second.size());
    block[24] = 1;
    a += block + files[i].second;
  }
  return a;
}

TEST(QarnTool, UnpackKeepsTheFirstOfTwoEntriesWithOneName) {
  ScratchFolder work;
  work.Write("dup.dat", RawArchive({{"same.txt", "first"}, {"other.txt", "x"}, {"same.txt", "second"}}));
  // A repeated name is no error when unpacking, unlike two equal bare names when packing: the
  // status is 0 and the later entry is passed over.
  EXPECT_EQ(RunCommand(Tool() + " unpack " + work.Path() + "/dup.dat " + work.Path() + "/out 2>/dev/null"), 0);
  EXPECT_EQ(ReadAll(work.Path() + "/out/same.txt"), "first");  // the one the game reads
  EXPECT_EQ(ReadAll(work.Path() + "/out/other.txt"), "x");
}

TEST(QarnTool, LzssAndSaveFilesRoundTrip) {
  ScratchFolder w;
  std::string text;
  // The lines differ in their number only, which is what lets the size check below ask for less
  // than half.
  for (int i = 0; i < 200; ++i) text += "<キャラクター 名前=\"勇者\" HP=\"" + std::to_string(i) + "\"/>\n";
  w.Write("in.xml", text);
  const std::string p = w.Path() + "/";
  ASSERT_EQ(RunCommand(Tool() + " lzss-encode " + p + "in.xml " + p + "in.lz"), 0);
  ASSERT_EQ(RunCommand(Tool() + " lzss-decode " + p + "in.lz " + p + "back.xml"), 0);
  EXPECT_EQ(ReadAll(p + "back.xml"), text);
  EXPECT_LT(ReadAll(p + "in.lz").size(), text.size() / 2);

  ASSERT_EQ(RunCommand(Tool() + " save-encode " + p + "in.xml " + p + "qarn.sav qarn.sav"), 0);
  const std::string sav = ReadAll(p + "qarn.sav");
  // Asserted before the read at offset 36, so that the read stays inside the string.
  ASSERT_GT(sav.size(), 332u);
  // The NAME argument is kept in the file at offset 36 and ends with a zero byte, as the C string
  // comparison requires.
  EXPECT_STREQ(sav.data() + 36, "qarn.sav");
  ASSERT_EQ(RunCommand(Tool() + " save-decode " + p + "qarn.sav " + p + "doc.xml"), 0);
  EXPECT_EQ(ReadAll(p + "doc.xml"), text);
  // Plain XML is not a save file, so decoding it has to fail with status 1.
  EXPECT_EQ(RunCommand(Tool() + " save-decode " + p + "in.xml " + p + "x 2>/dev/null"), 1);
}

TEST(QarnTool, LzssDecodeSizesItsOutputFromTheStream) {
  ScratchFolder w;
  // A fixed seed makes the generator give the same bytes on every run, so a failure can be
  // repeated.
  std::mt19937 rng(9);
  std::string random(70000, '\0');
  for (char& c : random) c = static_cast<char>(rng());
  std::string text;
  while (text.size() < 50000) text += "<アイテム 名称=\"回復薬\" 価格=\"" + std::to_string(rng() % 500) + "\"/>\n";
  const std::string p = w.Path() + "/";
  // Three extremes for the decoder's output size: text that shrinks a lot, random bytes that
  // hardly shrink at all and are longer than 65536, and no input.
  const std::pair<const char*, std::string> inputs[] = {{"text", text}, {"random", random}, {"empty", ""}};
  for (const auto& [what, input] : inputs) {
    w.Write("in.bin", input);
    ASSERT_EQ(RunCommand(Tool() + " lzss-encode " + p + "in.bin " + p + "in.lz"), 0) << what;
    ASSERT_EQ(RunCommand(Tool() + " lzss-decode " + p + "in.lz " + p + "back.bin"), 0) << what;
    EXPECT_EQ(ReadAll(p + "back.bin"), input) << what;
  }
  // A stream cut inside a reference yields what came before it, and nothing more.
  w.Write("cut.lz", std::string("\x03"
                                "ab"
                                "\x00",
                                4));
  // In the flag byte 0x03 the two low bits mark "a" and "b" as literals. The next bit is clear and
  // starts a reference, of which a single byte is left. The explicit length 4 keeps that byte,
  // which is zero and would otherwise end the string. The cut is not an error: the status is 0.
  ASSERT_EQ(RunCommand(Tool() + " lzss-decode " + p + "cut.lz " + p + "cut.bin"), 0);
  EXPECT_EQ(ReadAll(p + "cut.bin"), "ab");
}

}  // namespace
