#include "data/XmlDataFile.h"

#include <cstring>
#include <memory>
#include <sstream>

#include "app/Archive.h"
#include "app/MissingNames.h"
#include "data/AttributeKeys.h"
#include "data/AttributeRecord.h"
#include "data/NameLists.h"
#include "platform/Debug.h"
#include "platform/Text.h"

namespace {

bool g_verbose = false;

// pugixml takes any byte from 0x80 up as part of a name, but not the ASCII-range trail
// bytes of CP932 ("ソ" is 83 5C, "ー" 81 5B, "ボ" 83 7B), so names such as "データ" would
// not parse. Before parsing, each such trail byte t becomes the pair FD (t - 0x40 + 0x80),
// and a stray FD (no CP932 byte) becomes FD FD; after parsing, every name and value that
// holds an FD is turned back. The document then holds the file's exact bytes.
constexpr unsigned char kMark = 0xFD;

bool NeedsMasking(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == kMark) return true;
    if (platform::IsCp932LeadByte(c) && i + 1 < bytes.size()) {
      const unsigned char t = static_cast<unsigned char>(bytes[i + 1]);
      if ((t >= 0x40 && t <= 0x7E) || t == kMark) return true;
      ++i;
    }
  }
  return false;
}

std::string Mask(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == kMark) {
      out.push_back(static_cast<char>(kMark));
      out.push_back(static_cast<char>(kMark));
      continue;
    }
    out.push_back(static_cast<char>(c));
    // FD is no trail byte: after a lead byte it stands alone and is doubled like any stray
    // FD on the next turn, or the unmasking would take it and the byte behind it as a pair.
    if (platform::IsCp932LeadByte(c) && i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) != kMark) {
      const unsigned char t = static_cast<unsigned char>(bytes[++i]);
      if (t >= 0x40 && t <= 0x7E) {
        out.push_back(static_cast<char>(kMark));
        out.push_back(static_cast<char>(t - 0x40 + 0x80));
      } else {
        out.push_back(static_cast<char>(t));
      }
    }
  }
  return out;
}

// Undoes Mask on one text; false when the text holds no mark.
bool Unmask(const char* text, std::string* out) {
  if (!std::strchr(text, static_cast<char>(kMark))) return false;
  out->clear();
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == kMark && p[1]) {
      const unsigned char n = static_cast<unsigned char>(*++p);
      out->push_back(static_cast<char>(n == kMark ? kMark : n - 0x80 + 0x40));
    } else {
      out->push_back(static_cast<char>(c));
    }
  }
  return true;
}

// Calls fn on every node below root (not root itself), depth first in document order.
template <typename Fn>
void ForEachDescendant(pugi::xml_node root, Fn fn) {
  struct Walker : pugi::xml_tree_walker {
    explicit Walker(Fn& f) : fn(f) {}
    bool for_each(pugi::xml_node& node) override {
      fn(node);
      return true;
    }
    Fn& fn;
  } walker(fn);
  root.traverse(walker);
}

void UnmaskTree(pugi::xml_node root) {
  std::string buffer;
  ForEachDescendant(root, [&](pugi::xml_node node) {
    if (Unmask(node.name(), &buffer)) node.set_name(buffer.c_str());
    if (Unmask(node.value(), &buffer)) node.set_value(buffer.c_str());
    for (pugi::xml_attribute a : node.attributes()) {
      if (Unmask(a.name(), &buffer)) a.set_name(buffer.c_str());
      if (Unmask(a.value(), &buffer)) a.set_value(buffer.c_str());
    }
  });
}

}  // namespace

bool ParseXmlBytes(pugi::xml_document& doc, std::string_view bytes, std::string* error) {
  doc.reset();
  // Declarations are parsed so that a document that begins with one is accepted; the
  // encoding it names plays no role (the bytes are CP932 whatever it says).
  const unsigned options = pugi::parse_default | pugi::parse_declaration;
  pugi::xml_parse_result result;
  const bool masked = NeedsMasking(bytes);
  if (masked) {
    const std::string text = Mask(bytes);
    result = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
  } else {
    result = doc.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_utf8);
  }
  if (!result) {
    if (error) *error = std::string(result.description()) + " near byte " + std::to_string(result.offset);
    doc.reset();
    return false;
  }
  if (masked) UnmaskTree(doc);
  return true;
}

std::string WriteXmlBytes(const pugi::xml_document& doc) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>\n";
  doc.save(out, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

std::vector<pugi::xml_node> FindElements(const pugi::xml_node& node, const char* name) {
  std::vector<pugi::xml_node> found;
  ForEachDescendant(node, [&](pugi::xml_node n) {
    if (n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0) found.push_back(n);
  });
  return found;
}

std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  if (delimiter.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = text.find(delimiter, pos);
    if (hit == std::string_view::npos) {
      pieces.emplace_back(text.substr(pos));
      break;
    }
    pieces.emplace_back(text.substr(pos, hit - pos));
    pos = hit + delimiter.size();
    if (pos >= text.size()) break;
  }
  return pieces;
}

std::vector<std::int32_t> ReadNumberList(std::string_view text, std::size_t limit) {
  std::vector<std::int32_t> numbers;
  std::size_t pos = 0;
  while (pos < text.size() && numbers.size() < limit) {
    std::size_t end = text.find(',', pos);
    if (end == std::string_view::npos) end = text.size();
    if (end > pos) numbers.push_back(TextToInt(text.substr(pos, end - pos)));
    pos = end + 1;
  }
  return numbers;
}

void ReadAttributeBag(AttributeRecord& record, const pugi::xml_node& element) {
  record.tag = element.name();
  for (pugi::xml_attribute a : element.attributes()) {
    const char* name = a.name();
    if (!*name) continue;
    if (std::strcmp(name, attr::kOldDefence) == 0) name = attr::kDefence;
    record.attributes.insert_or_assign(name, a.value());
  }
}

void ReadChildAttributeBags(AttributeRecord& record, const pugi::xml_node& element) {
  for (pugi::xml_node child : element.children()) {
    if (child.type() == pugi::node_element) ReadAttributeBag(record, child);
  }
}

std::string_view TextBehindNumber(std::string_view line) {
  const std::size_t dot = line.find('.');
  return dot == std::string_view::npos ? line : line.substr(dot + 1);
}

void LoadNumberedLines(KeyedList& list, std::string_view text) {
  for (const std::string& line : SplitText(text, "\r\n")) {
    list.attributes.insert_or_assign(IntToText(static_cast<std::int32_t>(list.attributes.size() + 1)),
                                     std::string(TextBehindNumber(line)));
  }
}

void XmlDataFile::SetVerbose(bool on) { g_verbose = on; }
bool XmlDataFile::Verbose() { return g_verbose; }

ByteBuffer ReadDataFile(const std::string& fileName) {
  if (fileName.empty()) return {};
  ByteBuffer bytes = Archive::Instance()->ReadFile(fileName);
  if (!bytes) {
    platform::DebugPrintf("data file %s: not found", fileName.c_str());
    ReportMissingName(missing::kDataFile, fileName);
  }
  return bytes;
}

void ReportEntryCount(const std::string& fileName, std::size_t count) {
  if (g_verbose) platform::DebugPrintf("data file %s: %zu entries", fileName.c_str(), count);
}

int XmlDataFile::Load(const std::string& fileName) {
  const ByteBuffer bytes = ReadDataFile(fileName);
  return bytes ? LoadText(bytes.view(), fileName) : 0;
}

int XmlDataFile::LoadText(std::string_view bytes, const std::string& fileName) {
  pugi::xml_document doc;
  std::string error;
  if (!ParseXmlBytes(doc, bytes, &error)) {
    platform::DebugPrintf("data file %s: not well-formed XML (%s); left empty", fileName.c_str(), error.c_str());
    return 0;
  }
  currentFile_ = fileName;
  const int result = Parse(doc);
  currentFile_.clear();
  ReportEntryCount(fileName, EntryCount());
  return result;
}

void XmlDataFile::ReportDataError(const char* what, std::string_view where) const {
  platform::DebugPrintf("data file %s: %s in %.*s; entry skipped", currentFile_.c_str(), what,
                        static_cast<int>(where.size()), where.data());
}
