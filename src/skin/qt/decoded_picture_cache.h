#pragma once
// Skin pictures decoded once. Decoding the skin's large JPEG pictures was the largest share of
// the tray utility's start-up; their decoded pixels are kept in a cache folder and read back at
// the next start, which costs a copy instead of a decode.
//
// Each picture file of a skin has one place in the folder, named by a hash of the picture's path,
// so the folder never holds more than one decoded copy of each picture. The place holds the
// pixels only for the encoded bytes it was written from (their size and a 64-bit hash; names and
// time stamps are not trusted): an edited or replaced picture is a miss, is decoded again and
// takes the place over. Each file holds one picture:
//
//   offset  size  field
//        0     8  "VXPIXEL1"
//        8     8  size of the encoded file (LE)
//       16     8  FNV-1a 64 hash of the encoded file (LE)
//       24     4  width (LE)
//       28     4  height (LE)
//       32     4  QImage::Format of the pixels (LE): RGB32, or ARGB32 premultiplied
//       36     4  bytes per line (LE): four times the width
//       40     -  height * bytes per line pixel bytes, nothing after them
//
// A file that does not hold exactly that (a damaged or foreign file, another picture, a format
// this program does not keep) is a miss, and the picture is decoded as if there were no cache.
// Files are written atomically, so a killed write never leaves half a picture behind.
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace vardex::skin {

// Pictures smaller than this many pixels decode faster than their file opens; they are not kept,
// unless their decoder is a plugin (below).
inline constexpr qsizetype kSmallestKeptPicture = 256 * 256;

// The picture at `source` whose file holds `encoded`, when `folder` keeps it decoded. Its pixels
// stay in the mapped file and are read-only (a change copies them first).
std::optional<QImage> ReadDecodedPicture(const std::filesystem::path& folder,
                                         const std::filesystem::path& source,
                                         std::span<const uint8_t> encoded);

// Whether a decoded picture is worth keeping: no colour table (a one-bit mask decodes faster than
// its kept copy would map), no colour space of its own, and at least kSmallestKeptPicture pixels
// unless `pluginDecoded`: a JPEG of any size is kept, as decoding it loads Qt's JPEG plugin and
// the JPEG library, which then stay in memory for the rest of the process.
bool IsKeptPicture(const QImage& decoded, bool pluginDecoded = false);

// A picture in the form it is kept in, the screen's own: ARGB32 premultiplied when it has an
// alpha channel, else RGB32.
QImage KeptForm(QImage decoded);

// Keeps `kept` (a KeptForm picture), decoded from `encoded` read at `source`, in `folder`
// (created when missing), in place of what the folder held for `source`. False, and nothing
// written, for a picture that is not kept (IsKeptPicture with `pluginDecoded`) or when the folder
// cannot be written.
bool WriteDecodedPicture(const std::filesystem::path& folder, const std::filesystem::path& source,
                         std::span<const uint8_t> encoded, const QImage& kept,
                         bool pluginDecoded = false);

// The folder LoadSkinPicture keeps decoded pictures in; empty (the default) keeps none. Set once
// at start by the program that wants the cache, before the first picture is loaded.
void SetDecodedPictureFolder(std::filesystem::path folder);
const std::filesystem::path& DecodedPictureFolder();

}  // namespace vardex::skin
