// PNG and BMP pictures, as textures are made from them: the size read from the header,
// then the whole decode.
#include <vector>

#include "platform/Image.h"
#include "platform/PngImage.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::SetUpOnce();
  int width = 0, height = 0;
  platform::PngSize(data, size, &width, &height);
  std::vector<std::uint8_t> rgba;
  platform::DecodeImage(data, size, &width, &height, &rgba);
  return 0;
}
