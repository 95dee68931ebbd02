// icongen OUTDIR SIZE...: writes qmcfg's icon at each size (of the hicolor theme; the build
// names them) as OUTDIR/hicolor/NxN/apps/qmcfg.png, drawn from the program's own Korean font.
#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/icongen/icon.h"

namespace {

// Creates every prefix that ends before a slash, then the whole path: "out/hicolor" makes "out",
// then "out/hicolor". Starting at 1 keeps the leading slash of an absolute path from giving mkdir
// an empty name. EEXIST counts as success, so sizes can share parents and a rerun works.
bool makedirs(const std::string& path) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    if (mkdir(path.substr(0, at).c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool writepng(const std::string& path, const Icon& icon) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(icon.size);
  image.height = static_cast<png_uint_32>(icon.size);
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 tells libpng that the rows are packed without padding, as Icon stores them.
  const bool ok = png_image_write_to_file(&image, path.c_str(), 0, icon.rgba.data(), 0, nullptr);
  png_image_free(&image);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: icongen OUTDIR SIZE...\n", stderr);
    return 2;
  }
  // Sizes are handled one at a time: "48 1000" writes the 48-pixel icon before 1000 ends the run
  // with status 2.
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (end == argv[i] || *end != '\0' || size < 16 || size > 512) {
      std::fprintf(stderr, "icongen: a size is 16 to 512 pixels, not %s\n", argv[i]);
      return 2;
    }
    // Built from the parsed number, so "048" also goes to 48x48.
    const std::string dir = std::string(argv[1]) + "/hicolor/" + std::to_string(size) + "x" +
                            std::to_string(size) + "/apps";
    const std::string file = dir + "/qmcfg.png";
    // The directories must come first, since libpng creates only the file.
    if (!makedirs(dir) || !writepng(file, drawicon(static_cast<int>(size)))) {
      std::fprintf(stderr, "icongen: cannot write %s: %s\n", file.c_str(), std::strerror(errno));
      return 1;
    }
  }
  return 0;
}
