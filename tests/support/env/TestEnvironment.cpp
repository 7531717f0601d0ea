// Compiled into every test program: tells the tests where the sources and the build are, as
// environment variables QARN_SOURCE_DIR and QARN_BINARY_DIR (unless already set), and gives
// the program an empty application-data folder of its own, so no test reads or writes the
// save of the person running the tests.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string g_appData;

const bool g_environment = [] {
  setenv("QARN_SOURCE_DIR", QARN_SOURCE_DIR, 0);
  setenv("QARN_BINARY_DIR", QARN_BINARY_DIR, 0);
  std::string tmpl = (std::filesystem::temp_directory_path() / "qarn-appdata-XXXXXX").string();
  if (mkdtemp(tmpl.data())) {
    g_appData = tmpl;
    setenv("XDG_DATA_HOME", g_appData.c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(g_appData, ec);
    });
  }
  return true;
}();

}  // namespace
