// PNG files of a screen picture, written beside their target and renamed over it.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "pc/hostfile.h"
#include "pc/picture/picture.h"

namespace {

// Writes a picture as an RGB PNG and reads one back, both through libpng's simplified interface.
// Writing resolves links, checks the target, fills a temporary file and renames it onto the target
// as the last step, so a failure before that leaves the old file as it was. Refusals store a
// reason if the caller passed a string for it; reading reports only success or failure.
bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// The permission bits a new file gets: the target's when it exists, else 0666 less the umask.
mode_t newfilemode(const struct stat* target) {
  if (target) return target->st_mode & 07777;
  // The mask can be read only by setting it, so it is put back at once; a mask of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Colours are packed as 0xRRGGBB: 0x102030 gives the bytes 10h, 20h, 30h. libpng reads width *
// height * 3 bytes, so rgb must hold that many pixels.
bool encode(std::FILE* f, const ScreenPicture& picture) {
  std::vector<uint8_t> bytes;
  bytes.reserve(picture.rgb.size() * 3);
  for (uint32_t c : picture.rgb) {
    bytes.push_back(static_cast<uint8_t>(c >> 16));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
    bytes.push_back(static_cast<uint8_t>(c));
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  const bool ok = png_image_write_to_stdio(&image, f, 0, bytes.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace

bool write_png(const char* path, const ScreenPicture& picture, std::string* error) {
  if (picture.width <= 0 || picture.height <= 0) return fail(error, _("there is no picture"));
  // A symbolic link is followed: the file it leads to is replaced and the link stays.
  std::string p = path;
  if (!follow_links(&p)) return fail(error, _("it is a symbolic link that leads nowhere"));
  struct stat target;
  const bool exists = stat(p.c_str(), &target) == 0;
  if (exists && !S_ISREG(target.st_mode))
    return fail(error, _("it exists and is not a regular file; it is left as it is"));
  std::string temp = temporary_beside(p);
  const int fd = mkstemp(temp.data());
  if (fd < 0) return fail(error, std::strerror(errno));
  // From here on the temporary is ours and the only thing removed on a failure.
  fchmod(fd, newfilemode(exists ? &target : nullptr));
  std::FILE* f = fdopen(fd, "wb");
  if (!f) {
    const int err = errno;
    close(fd);
    unlink(temp.c_str());
    return fail(error, std::strerror(err));
  }
  // The data must reach the disk before the rename, or a crash could leave the target name on an
  // incomplete file.
  bool ok = encode(f, picture) && std::fflush(f) == 0 && fsync(fileno(f)) == 0;
  int err = ok ? 0 : (errno ? errno : EIO);
  // The stream is closed whether or not writing worked, but a close error counts only if nothing
  // failed earlier.
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && rename(temp.c_str(), p.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (ok) return true;
  unlink(temp.c_str());
  return fail(error, std::strerror(err));
}

bool write_png(const char* path, const ScreenPicture& picture) {
  return write_png(path, picture, nullptr);
}

bool read_png(const char* path, ScreenPicture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  // Set between the two libpng calls: the decoder converts to this format, and PNG_IMAGE_SIZE
  // depends on it.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  // The picture is changed only once decoding has succeeded, so a failed read leaves it as it was.
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height);
  for (size_t i = 0; i < picture.rgb.size(); ++i)
    picture.rgb[i] =
        static_cast<uint32_t>(bytes[3 * i] << 16 | bytes[3 * i + 1] << 8 | bytes[3 * i + 2]);
  return true;
}
