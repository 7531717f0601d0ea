// Everything loaded from an XML file of the data archive derives from XmlDataFile: the
// data tables and the window layouts. The file's CP932 bytes are parsed as they are, so
// element and attribute names and values stay CP932 inside the document.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/ByteBuffer.h"

class AttributeRecord;
class KeyedList;

class XmlDataFile {
 public:
  XmlDataFile() = default;
  virtual ~XmlDataFile() = default;
  XmlDataFile(const XmlDataFile&) = delete;
  XmlDataFile& operator=(const XmlDataFile&) = delete;

  // Reads the file through the archive (loose file first) and hands the document to Parse.
  // A missing or damaged file leaves the object as it was and prints a diagnostic naming
  // the file; an empty name (a key env.xml does not define) loads nothing, silently.
  // Returns Parse's result, or 0 when there was no document.
  int Load(const std::string& fileName);
  // Parses text already in memory (tests, the benchmarks); same rules as Load.
  int LoadText(std::string_view bytes, const std::string& fileName);

  virtual int Parse(const pugi::xml_document& document) = 0;
  // How many entries the object holds, for the verbose start-up listing.
  virtual std::size_t EntryCount() const = 0;

  // With verbose on, every Load prints the file name and the entry count it reached.
  static void SetVerbose(bool on);
  static bool Verbose();

 protected:
  // A data error inside the file being parsed (a required attribute missing): printed
  // with the file name; the reader skips the faulty entry and goes on.
  void ReportDataError(const char* what, std::string_view where) const;
  const std::string& CurrentFile() const { return currentFile_; }

 private:
  std::string currentFile_;
};

// Parses CP932 bytes into doc. False (doc empty, *error set) when the text is not
// well-formed. Whitespace-only text between elements is dropped, comments are not kept.
bool ParseXmlBytes(pugi::xml_document& doc, std::string_view bytes, std::string* error);

// Serialises a document as CP932 bytes under the declaration
// <?xml version="1.0" encoding="Shift_JIS" standalone="yes"?>, indented.
std::string WriteXmlBytes(const pugi::xml_document& doc);

// Every element of that name anywhere below node, in document order.
std::vector<pugi::xml_node> FindElements(const pugi::xml_node& node, const char* name);

// Splits at every delimiter: "a,b" -> a b; "a,,b" -> a "" b; "a," -> a; "," -> ""; "" -> none.
std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter);

// The comma-list number reading of the tables: empty items are skipped (as the C string
// tokenizer does) and each item is read with atoi. At most `limit` numbers are taken.
std::vector<std::int32_t> ReadNumberList(std::string_view text, std::size_t limit = SIZE_MAX);

// The record's tag becomes the element's name and every attribute with a non-empty name is
// stored (overwriting), 防御 under 防御力.
void ReadAttributeBag(AttributeRecord& record, const pugi::xml_node& element);
// ReadAttributeBag of every child element into the same record (later children win).
void ReadChildAttributeBags(AttributeRecord& record, const pugi::xml_node& element);

// Reads a data file through the archive (loose file first). Absent for an empty name (a key
// env.xml does not define), silently, and for a file not found, with a diagnostic naming it.
ByteBuffer ReadDataFile(const std::string& fileName);
// With verbose on, prints the file name and the entry count it reached.
void ReportEntryCount(const std::string& fileName, std::size_t count);

// The text behind a line's first ".", or the whole line when it has none.
std::string_view TextBehindNumber(std::string_view line);

// The numbered-line format: lines end with CR LF; entry "1", "2", ... (counting on from the
// list's size) holds the text behind each line's first ".", or the whole line.
void LoadNumberedLines(KeyedList& list, std::string_view text);
