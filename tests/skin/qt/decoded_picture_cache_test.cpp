/*
 * Checks the store of decoded skin pictures on two levels. The lower tests pass source bytes and a
 * picture straight to WriteDecodedPicture and ReadDecodedPicture, then compare pixels, see which
 * pictures are refused, or damage the file in between. The last test goes through LoadSkinPicture,
 * which uses the store only while SetDecodedPictureFolder names a folder. That setting outlives a
 * single call, so the fixture clears it when a test ends.
 */
#include "skin/qt/decoded_picture_cache.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QColor>
#include <QColorSpace>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "skin/qt/qt_test_support.h"
#include "skin/qt/state_canvas.h"
#include "support/temp_folder.h"

namespace vardex::skin {
namespace {

namespace fs = std::filesystem;
using vardex::testing::TempFolder;

// Reads in binary mode so that no byte is translated; a file that cannot be opened gives an empty
// vector.
std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file, so a shortened byte vector leaves no old tail behind.
void WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A picture with a different colour in every pixel, so that any shifted or lost line shows.
QImage Gradient(int width, int height, bool alpha) {
  QImage picture(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixel (10, 20) gets red 10, green 20, blue 30 and, with alpha, alpha 70.
      picture.setPixel(x, y,
                       qRgba(x & 0xFF, y & 0xFF, (x + y) & 0xFF, alpha ? (x * 7) & 0xFF : 255));
    }
  }
  return picture;
}

std::vector<uint8_t> Encoded(const QImage& picture, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A failed save is reported but does not stop the test, and the caller then gets whatever bytes
  // were written.
  EXPECT_TRUE(picture.save(&buffer, format));
  return {bytes.begin(), bytes.end()};
}

// The count check is not fatal: with several files the caller gets the first one listed, with none
// an empty path. A missing folder makes directory_iterator throw.
fs::path OnlyFileIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  EXPECT_EQ(files.size(), 1u);
  return files.empty() ? fs::path() : files.front();
}

class DecodedPictureCacheTest : public test::QtTest {
 protected:
  ~DecodedPictureCacheTest() override { SetDecodedPictureFolder({}); }

  // Must stay the first member, because the two paths below are built from it. The cache folder is
  // not created here; the first successful write does that.
  TempFolder temp_{"vardex-pixels-"};
  fs::path cache_ = temp_ / "cache";
  fs::path source_ = temp_ / "Main_a.png";
};

TEST_F(DecodedPictureCacheTest, KeptPicturesReadBackPixelForPixelInTheirKeptForm) {
  for (const bool alpha : {false, true}) {
    SCOPED_TRACE(alpha ? "with alpha" : "opaque");
    // The kept form, not the gradient, is the reference for the comparisons: premultiplying by
    // alpha rounds colours, so the original values could not be expected back.
    const QImage kept = KeptForm(Gradient(301, 257, alpha));
    EXPECT_EQ(kept.format(), alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // No file is ever created at the source path in this test. Writer and reader work from the
    // path and the encoded bytes handed to them.
    const std::vector<uint8_t> encoded = Encoded(kept, "PNG");
    ASSERT_TRUE(WriteDecodedPicture(cache_, source_, encoded, kept));
    const std::optional<QImage> read = ReadDecodedPicture(cache_, source_, encoded);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->format(), kept.format());
    EXPECT_EQ(*read, kept);
    // The pixels lie in a read-only mapping: changing the picture copies them, and the kept file
    // stays as it was.
    QImage changed = *read;
    changed.setPixel(0, 0, qRgb(1, 2, 3));
    EXPECT_EQ(*ReadDecodedPicture(cache_, source_, encoded), kept);
  }
}

TEST_F(DecodedPictureCacheTest, PicturesNotWorthKeepingAreNotWritten) {
  // Its pixels are indexes into a colour table, so the pixel bytes alone do not give the picture.
  const QImage indexed = Gradient(300, 300, false).convertToFormat(QImage::Format_Indexed8);
  QImage withSpace = KeptForm(Gradient(300, 300, false));
  // Setting a colour space only tags the picture and converts nothing, so the tag is all that sets
  // this case apart from a picture that would be kept.
  withSpace.setColorSpace(QColorSpace::AdobeRgb);
  // The 300 by 300 cases are large enough, so size is not what rules them out. The small case is
  // one column short of 256 by 256: 65,280 pixels instead of 65,536.
  const struct {
    const char* what;
    QImage picture;
  } cases[] = {
      {"small", KeptForm(Gradient(255, 256, false))},
      {"colour table", indexed},
      {"own colour space", withSpace},
      {"not in kept form", Gradient(300, 300, false).convertToFormat(QImage::Format_RGB888)},
      {"null", QImage()},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(WriteDecodedPicture(cache_, source_, {}, c.picture)) << c.what;
    if (std::string(c.what) == "colour table") {
      EXPECT_FALSE(IsKeptPicture(c.picture));
    }
  }
  // The folder must not even have been created, so a refusal has to come before any change on
  // disk.
  EXPECT_FALSE(fs::exists(cache_));
}

// Whatever is wrong with the kept file, the reader says "not kept" (and the picture is decoded
// again); it never returns other pixels, crashes or waits.
TEST_F(DecodedPictureCacheTest, DamagedOrForeignFilesAreMisses) {
  // An opaque line takes 300 * 4 = 1200 bytes, so the pixels take 1200 * 260 = 312,000 bytes after
  // the header.
  const QImage kept = KeptForm(Gradient(300, 260, false));
  const std::vector<uint8_t> encoded = Encoded(kept, "PNG");
  std::vector<uint8_t> otherBytes = encoded;
  otherBytes[otherBytes.size() / 2] ^= 0x40;  // the same size, one byte changed
  // Writes the low byte first: 904 is 0x388 and becomes 88 03 00 00. The cases below patch the
  // width at offset 24, the height at 28, the format at 32 and the line length at 36; the header
  // ends at 40.
  const auto setU32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  // Each damage step edits the bytes in memory, or replaces the file itself through its path;
  // askedWith is the source the reader is then given. A height of 261 would need 1200 bytes more
  // than the file has. The absurd width makes a line of 0x40000000 * 4 = 0x100000000 bytes, which
  // is 0 in 32-bit arithmetic, so a size check done in 32 bits could be fooled.
  const struct {
    const char* what;
    std::function<void(const fs::path&, std::vector<uint8_t>&)> damage;
    const std::vector<uint8_t>* askedWith;
  } cases[] = {
      {"edited source picture", [](const fs::path&, std::vector<uint8_t>&) {}, &otherBytes},
      {"truncated pixels", [](const fs::path&, std::vector<uint8_t>& b) { b.pop_back(); },
       &encoded},
      {"bytes after the pixels", [](const fs::path&, std::vector<uint8_t>& b) { b.push_back(0); },
       &encoded},
      {"only a header", [](const fs::path&, std::vector<uint8_t>& b) { b.resize(40); }, &encoded},
      {"shorter than a header", [](const fs::path&, std::vector<uint8_t>& b) { b.resize(12); },
       &encoded},
      {"wrong mark", [](const fs::path&, std::vector<uint8_t>& b) { b[0] = 'W'; }, &encoded},
      {"format with a colour table",
       [&](const fs::path&, std::vector<uint8_t>& b) { setU32(b, 32, QImage::Format_Indexed8); },
       &encoded},
      {"format beyond Qt's", [&](const fs::path&, std::vector<uint8_t>& b) { setU32(b, 32, 999); },
       &encoded},
      {"line length not QImage's",
       [&](const fs::path&, std::vector<uint8_t>& b) { setU32(b, 36, 904); }, &encoded},
      {"taller than its pixels",
       [&](const fs::path&, std::vector<uint8_t>& b) { setU32(b, 28, 261); }, &encoded},
      {"absurd width", [&](const fs::path&, std::vector<uint8_t>& b) { setU32(b, 24, 0x40000000); },
       &encoded},
      {"a FIFO in its place",
       [](const fs::path& file, std::vector<uint8_t>&) {
         // mkfifo fails on a path that exists, so the kept file has to go first.
         fs::remove(file);
         // An ordinary open for reading waits until a FIFO has a writer. None ever comes here, so
         // a reader that opened it that way would hang the test.
         ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
       },
       &encoded},
      {"a folder in its place",
       [](const fs::path& file, std::vector<uint8_t>&) {
         fs::remove(file);
         fs::create_directory(file);
       },
       &encoded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder, since the FIFO or folder left by a case must not
    // stand in the way of the next write.
    fs::remove_all(cache_);
    ASSERT_TRUE(WriteDecodedPicture(cache_, source_, encoded, kept));
    const fs::path file = OnlyFileIn(cache_);
    std::vector<uint8_t> bytes = ReadAll(file);
    c.damage(file, bytes);
    // The file type is tested first because ReadAll on the FIFO would block. Unchanged bytes are
    // not written back, which leaves the kept file untouched in the edited source case.
    if (fs::is_regular_file(file) && bytes != ReadAll(file)) WriteAll(file, bytes);
    EXPECT_FALSE(ReadDecodedPicture(cache_, source_, *c.askedWith).has_value());
  }
}

TEST_F(DecodedPictureCacheTest, SkinPicturesAreDecodedOnceAndAgainWhenEdited) {
  const QImage first = Gradient(320, 240, false);
  // JPEG loses detail, so later loads are compared with the first decoded result and not with the
  // gradient.
  const std::vector<uint8_t> firstBytes = Encoded(first, "JPEG");
  WriteAll(source_, firstBytes);
  SetDecodedPictureFolder(cache_);
  const QImage decoded = LoadSkinPicture(temp_.Path(), source_.filename().string());
  ASSERT_FALSE(decoded.isNull());
  EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
  const fs::path file = OnlyFileIn(cache_);

  // The next load takes the kept pixels without decoding: a kept file whose pixels were changed
  // behind its back (the header still naming the same source bytes) shows through.
  std::vector<uint8_t> kept = ReadAll(file);
  // Offset 42 is the 40-byte header plus 2: on a little-endian machine a pixel lies in memory as
  // blue, green, red, 0xff.
  kept[42] = static_cast<uint8_t>(kept[42] ^ 0xFF);  // the red of the first pixel (0xffRRGGBB)
  WriteAll(file, kept);
  const QImage again = LoadSkinPicture(temp_.Path(), source_.filename().string());
  EXPECT_NE(again, decoded);
  // Flipping all eight bits turns a red of r into 255 - r, which a fresh decode of the unchanged
  // JPEG would not give.
  EXPECT_EQ(again.pixelColor(0, 0).red(), decoded.pixelColor(0, 0).red() ^ 0xFF);

  // An edited picture is decoded anew and takes its place over.
  const QImage second = Gradient(320, 240, false).mirrored(true, false);
  WriteAll(source_, Encoded(second, "JPEG"));
  const QImage edited = LoadSkinPicture(temp_.Path(), source_.filename().string());
  EXPECT_NE(edited, decoded);
  // The same file name after the edit shows that a kept file is named independently of the
  // picture's content, so edits do not pile up files.
  EXPECT_EQ(OnlyFileIn(cache_), file);
  EXPECT_EQ(LoadSkinPicture(temp_.Path(), source_.filename().string()), edited);

  // A small picture is kept only when its decoder is a plugin: a JPEG, not a BMP.
  const QImage small = Gradient(24, 24, false);
  WriteAll(temp_ / "small.jpg", Encoded(small, "JPEG"));
  WriteAll(temp_ / "small.bmp", Encoded(small, "BMP"));
  // At 24 by 24 both small pictures fall far below the size limit, so only the kind of decoder can
  // make the difference.
  ASSERT_FALSE(LoadSkinPicture(temp_.Path(), "small.bmp").isNull());
  EXPECT_EQ(OnlyFileIn(cache_), file);
  const QImage smallJpeg = LoadSkinPicture(temp_.Path(), "small.jpg");
  ASSERT_FALSE(smallJpeg.isNull());
  // The large picture and the small JPEG. A default-constructed directory_iterator is the end of
  // the listing.
  EXPECT_EQ(std::distance(fs::directory_iterator(cache_), fs::directory_iterator()), 2);
  EXPECT_EQ(LoadSkinPicture(temp_.Path(), "small.jpg"), smallJpeg);
  // The small JPEG and its kept copy are cleared away so that the single-file check below holds
  // again.
  fs::remove(temp_ / "small.jpg");
  for (const auto& entry : fs::directory_iterator(cache_)) {
    if (entry.path() != file) fs::remove(entry.path());
  }

  // A one-bit mask is not kept: it decodes faster than its kept copy would be read.
  const QImage mask = Gradient(320, 240, false).convertToFormat(QImage::Format_Mono);
  WriteAll(temp_ / "mask.bmp", Encoded(mask, "BMP"));
  EXPECT_EQ(LoadSkinPicture(temp_.Path(), "mask.bmp").format(), QImage::Format_Mono);
  EXPECT_EQ(OnlyFileIn(cache_), file);

  // Without a folder nothing is kept or read.
  SetDecodedPictureFolder({});
  // Deleted only after the store is switched off, so that a stray write would show by creating the
  // folder again.
  fs::remove_all(cache_);
  EXPECT_EQ(LoadSkinPicture(temp_.Path(), source_.filename().string()).format(),
            QImage::Format_RGB32);
  EXPECT_FALSE(fs::exists(cache_));
}

}  // namespace
}  // namespace vardex::skin
