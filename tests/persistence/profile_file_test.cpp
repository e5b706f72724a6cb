/*
 * Tests creating, checking, saving and loading profile files. Expected files come from
 * GoldenProfile and the Put helpers, which build the layout on their own: a 64-byte start, key
 * records up to byte 32832, macro blocks of 32512 bytes each, then the texts. Tests change such
 * bytes, seal the checksum again where a header field changed, write them out and look at the
 * result code, the message callback and the model. Checking and loading are separate steps: a file
 * can pass validation and still be refused by LoadProfileFile.
 */
#include "persistence/profile_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <iterator>
#include <string>

#include "persistence/profile_golden.h"
#include "support/temp_folder.h"

namespace vardex::persistence {
namespace {

namespace hm = hostmodel;
using testing::GoldenProfile;
using testing::PutMacro;
using testing::PutRecord;
using testing::PutText;
using testing::SealHeader;
using vardex::testing::ReadBytes;
using vardex::testing::TempFolder;

// The file helpers work with strings. Zero bytes are kept, since the range constructor does not
// stop at them.
std::string AsString(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  vardex::testing::WriteBytes(path, AsString(bytes));
}

class ProfileFileTest : public ::testing::Test {
 protected:
  // Overwrites file_ and clears the messages before each run, so their count belongs to this call
  // alone.
  int Validate(const std::vector<uint8_t>& bytes) {
    WriteFile(file_, bytes);
    messages_.clear();
    return ValidateProfileFile(file_,
                               [this](const std::filesystem::path& p) { messages_.push_back(p); });
  }
  TempFolder folder_;
  std::filesystem::path file_ = folder_ / "test.zpr";
  std::vector<std::filesystem::path> messages_;
};

TEST_F(ProfileFileTest, CreateWritesTheDefaultImageByteForByte) {
  ASSERT_EQ(CreateProfileFile(file_), 1);
  EXPECT_EQ(ReadBytes(file_), AsString(GoldenProfile()));
  EXPECT_EQ(Validate(GoldenProfile()), kProfileValid);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ProfileFileTest, EachHeaderCheckRejectsWithTheMessage) {
  struct Case {
    const char* what;
    size_t offset;
    uint8_t value;
    ProfileCheck expected;
  };
  // Each case changes one byte of a valid header. Fields are little-endian, so byte 5 is the high
  // half of the areas field (3 becomes 259), and 0 in byte 13 turns 2048 records into 0. String
  // size 2 leaves the total at 32832, which no longer matches 32832 + 2.
  const Case cases[] = {
      {"magic", 0, 0x47, ProfileCheck::Magic},
      {"header size", 2, 33, ProfileCheck::HeaderSize},
      {"profile areas", 4, 4, ProfileCheck::ProfileAreas},
      {"version byte 5", 5, 1, ProfileCheck::ProfileAreas},
      {"version", 6, 2, ProfileCheck::Version},
      {"key records", 13, 0, ProfileCheck::KeyRecords},
      {"macro count 101", 14, 101, ProfileCheck::MacroCount},
      {"flag 2", 30, 2, ProfileCheck::Flag},
      {"string size", 16, 2, ProfileCheck::TotalSizeSum},
  };
  for (const Case& c : cases) {
    auto bytes = GoldenProfile();
    bytes[c.offset] = c.value;
    // Without a new checksum the header would be wrong in two places, and the case would not show
    // which check refused it.
    SealHeader(bytes);
    EXPECT_EQ(CheckProfileBytes(bytes), c.expected) << c.what;
    EXPECT_EQ(Validate(bytes), kProfileInvalid) << c.what;
    ASSERT_EQ(messages_.size(), 1u) << c.what;
    EXPECT_EQ(messages_[0], file_);
  }
  auto small = GoldenProfile();
  // One byte below 32832, the size of a profile with no macros and no texts.
  testing::WriteLeU32(small, 8, 32831);
  SealHeader(small);
  EXPECT_EQ(CheckProfileBytes(small), ProfileCheck::TotalSizeTooSmall);
}

TEST_F(ProfileFileTest, ChecksumOffByOneIsRejectedAndShortFilesAreSilent) {
  auto bytes = GoldenProfile();
  // Raises the stored sum while the bytes it covers stay the same. The cast lets 255 wrap to 0, so
  // the byte differs in either case.
  bytes[31] = static_cast<uint8_t>(bytes[31] + 1);
  EXPECT_EQ(CheckProfileBytes(bytes), ProfileCheck::Checksum);
  EXPECT_EQ(Validate(bytes), kProfileInvalid);
  EXPECT_EQ(messages_.size(), 1u);

  auto shorter = GoldenProfile();
  // At 32831 bytes the file is refused without the message, as a missing file is, unlike one of
  // full size with a wrong header.
  shorter.pop_back();
  EXPECT_EQ(Validate(shorter), kProfileInvalid);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(ValidateProfileFile(folder_ / "absent.zpr", [](auto&) { FAIL(); }), kProfileInvalid);
}

TEST_F(ProfileFileTest, LimitsPassAtTheEdge) {
  auto flagOne = GoldenProfile(0, 0, 1);
  EXPECT_EQ(Validate(flagOne), kProfileValid);
  // 100 macros: header only says so; the file's real size is not compared.
  auto hundred = GoldenProfile();
  testing::WriteLeU16(hundred, 14, 100);
  // The total has to agree with the count: 32832 + 32512 * 100 = 3284032, although 32832 bytes are
  // written.
  testing::WriteLeU32(hundred, 8, 32832 + 32512u * 100);
  SealHeader(hundred);
  EXPECT_EQ(Validate(hundred), kProfileValid);
}

TEST_F(ProfileFileTest, HeaderPromisingMoreThanTheFileHoldsValidatesButDoesNotLoad) {
  auto bytes = GoldenProfile();
  testing::WriteLeU16(bytes, 14, 2);
  // The header now promises 97856 bytes, while the file holds 32832.
  testing::WriteLeU32(bytes, 8, 32832 + 2 * 32512);
  SealHeader(bytes);
  EXPECT_EQ(Validate(bytes), kProfileValid);
  hm::HostModel model;
  // A marker set before the load; finding it afterwards shows that a refused load does not clear
  // the texts.
  model.strings.SetText(5, u"kept");
  EXPECT_EQ(LoadProfileFile(model, file_), 0);
  EXPECT_EQ(model.strings.Text(5), u"kept");  // the model is untouched
}

// Validation reads the header and the size only: a sparse file of any size is answered at once,
// and one above 16 MiB is refused with the message whatever its header says.
TEST_F(ProfileFileTest, SizeLimitIsCheckedWithoutReadingTheBody) {
  struct Case {
    uint64_t size;
    int expected;
  };
  for (const Case c : {Case{16u << 20, kProfileValid}, Case{(16u << 20) + 1, kProfileInvalid},
                       Case{3ull << 30, kProfileInvalid}}) {
    // A header whose string area fills the file exactly, then a sparse body.
    auto bytes = GoldenProfile();
    // Fits 32 bits even for 3 GiB (3221225472). Total and string size are made to agree, so the
    // file's size is the one reason left to refuse it: at 16777216 the string area is 16744384
    // bytes.
    const auto total = static_cast<uint32_t>(c.size);
    testing::WriteLeU32(bytes, 8, total);
    testing::WriteLeU32(bytes, 16, total - 32832);
    SealHeader(bytes);
    WriteFile(file_, bytes);
    // Extends the 32832 written bytes to the full size; the added part reads as zeros.
    std::filesystem::resize_file(file_, c.size);
    messages_.clear();
    EXPECT_EQ(ValidateProfileFile(file_, [this](const auto& p) { messages_.push_back(p); }),
              c.expected)
        << c.size;
    EXPECT_EQ(messages_.size(), c.expected == kProfileValid ? 0u : 1u) << c.size;
    EXPECT_EQ(CheckProfileFile(file_),
              c.expected == kProfileValid ? ProfileCheck::Valid : ProfileCheck::TooLarge);
    if (c.expected != kProfileValid) EXPECT_EQ(ReadProfileBytes(file_), std::nullopt);
  }
}

// What is not a regular file is refused at once (with the message), never opened for a read
// that would wait for a writer or read a device.
TEST_F(ProfileFileTest, FifosDevicesAndFoldersAreRefusedAtOnce) {
  const std::filesystem::path fifo = folder_ / "pipe.zpr";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path folder = folder_ / "folder.zpr";
  std::filesystem::create_directory(folder);
  for (const std::filesystem::path& path : {fifo, folder, std::filesystem::path("/dev/null")}) {
    messages_.clear();
    EXPECT_EQ(ValidateProfileFile(path, [this](const auto& p) { messages_.push_back(p); }),
              kProfileInvalid)
        << path;
    EXPECT_EQ(messages_.size(), 1u) << path;
    EXPECT_EQ(ReadProfileBytes(path), std::nullopt) << path;
    // The check result is TooShort, yet ValidateProfileFile sends the message here, which it does
    // not for a regular file that is too short.
    EXPECT_EQ(CheckProfileFile(path), ProfileCheck::TooShort) << path;
    hm::HostModel model;
    EXPECT_EQ(LoadProfileFile(model, path), 0) << path;
  }
}

TEST_F(ProfileFileTest, UnopenableFileGivesMinusTwo) {
  // A read-only sysfs attribute is a regular file that the kernel refuses to open for writing,
  // even to root (a folder will not do: it is refused as not a regular file).
  const std::filesystem::path readOnly = "/sys/kernel/uevent_seqnum";
  if (!std::filesystem::exists(readOnly)) GTEST_SKIP() << "no sysfs";
  EXPECT_EQ(ValidateProfileFile(readOnly), kProfileCannotOpen);
}

// A model with a text block on profile 0 row 30, a launch key on profile 2 row 31, a single key,
// and two macros.
void FillModel(hm::HostModel& model) {
  // The first four values stand in PutRecord's order: kind, extra, value, colour mark. Texts are
  // held apart from the records, under the number RecordNumber gives for the same profile and row.
  model.table.SetRecord(0, 30, hm::KeyAssignment{6, 0, 0, 1, 0});
  model.strings.SetText(hm::RecordNumber(0, 30), u"Hello, world");
  model.table.SetRecord(2, 31, hm::KeyAssignment{3, 0, 0, 0, 0});
  model.strings.SetText(hm::RecordNumber(2, 31), u"/usr/bin/gimp");
  model.table.SetRecord(1, 0x1E, hm::KeyAssignment{2, 0, 0x30, 0, 0});
  model.table.SetRecord(0, 0x10, hm::KeyAssignment{4, 3, 2, 0, 0});
  // Name, cycles, a field that is 0 here, id, then the steps as delay, key and direction.
  hm::MacroRecord first{u"Macro1", 1, 0, 1, {{50, 0x1E, 0}, {0, 0x1E, 1}}};
  hm::MacroRecord second{u"Combo", 3, 0, 2, {{10, 0x1D, 0}, {10, 0x2E, 0}, {0, 0x2E, 1}}};
  model.macros.Install({first, second});
}

TEST_F(ProfileFileTest, SaveWritesTheGoldenFileAndLoadRestoresTheModel) {
  hm::HostModel model;
  FillModel(model);
  ASSERT_EQ(SaveProfileFile(model, file_), 1);

  const std::u16string text = u"Hello, world";
  const std::u16string path = u"/usr/bin/gimp";
  // Each text takes its characters and a terminator, two bytes apiece: (13 + 14) * 2 = 54 bytes.
  const uint32_t stringSize = static_cast<uint32_t>((text.size() + 1 + path.size() + 1) * 2);
  auto golden = GoldenProfile(2, stringSize);
  PutRecord(golden, 0, 30, 6, 0, 0, 1);
  // Saving puts the text's byte offset into the record: the path begins after the 13 units of the
  // first text, at 26, though the model's record was set with 0.
  PutRecord(golden, 2, 31, 3, 0, static_cast<uint32_t>((text.size() + 1) * 2));
  PutRecord(golden, 1, 0x1E, 2, 0, 0x30);
  PutRecord(golden, 0, 0x10, 4, 3, 2);
  PutMacro(golden, 0, u"Macro1", 1, 1, {{50, 0x1E, 0}, {0, 0x1E, 1}});
  PutMacro(golden, 1, u"Combo", 3, 2, {{10, 0x1D, 0}, {10, 0x2E, 0}, {0, 0x2E, 1}});
  PutText(golden, 0, text);
  PutText(golden, (text.size() + 1) * 2, path);
  EXPECT_EQ(ReadBytes(file_), AsString(golden));
  EXPECT_EQ(ValidateProfileFile(file_), kProfileValid);

  // A fresh model, so what is found after loading must come from the file.
  hm::HostModel loaded;
  ASSERT_EQ(LoadProfileFile(loaded, file_), 1);
  EXPECT_EQ(loaded.strings.Text(hm::RecordNumber(0, 30)), text);
  EXPECT_EQ(loaded.strings.Text(hm::RecordNumber(2, 31)), path);
  EXPECT_EQ(loaded.strings.Total(), stringSize);
  EXPECT_EQ(loaded.macros.Count(), 2u);
  EXPECT_EQ(loaded.macros.Records()[1].name, u"Combo");
  EXPECT_EQ(loaded.macros.Records()[1].steps.size(), 3u);
  EXPECT_EQ(loaded.table.Record(1, 0x1E).value, 0x30u);
}

TEST_F(ProfileFileTest, EmptyTextBlockSurvivesSaveAndReload) {
  hm::HostModel model;
  model.table.SetRecord(0, 5, hm::KeyAssignment{6, 0, 0, 0, 0});
  // An empty text is still a text: its terminator takes 2 bytes, so the file has 32834. Were it
  // dropped on load, the second save would give 32832.
  model.strings.SetText(hm::RecordNumber(0, 5), u"");
  ASSERT_EQ(SaveProfileFile(model, file_), 1);
  hm::HostModel loaded;
  ASSERT_EQ(LoadProfileFile(loaded, file_), 1);
  EXPECT_EQ(loaded.strings.Length(hm::RecordNumber(0, 5)), 2u);
  ASSERT_EQ(SaveProfileFile(loaded, file_), 1);
  EXPECT_EQ(ReadBytes(file_).size(), 32832u + 2);
}

TEST_F(ProfileFileTest, LoadRefusesTextsOutsideTheStringArea) {
  struct Case {
    const char* what;
    uint32_t stringSize;
    uint32_t offset;
    bool terminated;
  };
  // The area holds 8 bytes, so offset 8 is the first one outside. The huge offset is there for
  // overflow: added to the area's start 32832 in 32 bits, 0xFFFFFFF0 would wrap to 32816, inside
  // the file.
  for (const Case c :
       {Case{"offset past the area", 8, 8, true}, Case{"no terminator inside", 8, 0, false},
        Case{"huge offset", 8, 0xFFFFFFF0u, true}}) {
    auto bytes = GoldenProfile(0, c.stringSize);
    PutRecord(bytes, 1, 7, 3, 0, c.offset);
    const size_t area = bytes.size() - c.stringSize;
    // Makes four UTF-16 units of x, the high bytes being 0 already. Clearing the low byte of the
    // last unit then gives the terminator.
    for (size_t i = 0; i < c.stringSize; i += 2) bytes[area + i] = 'x';
    if (c.terminated) bytes[area + c.stringSize - 2] = 0;
    WriteFile(file_, bytes);
    hm::HostModel model;
    EXPECT_EQ(LoadProfileFile(model, file_), 0) << c.what;
    // Kind 0 is an unset record, so the refused file's record did not reach the model.
    EXPECT_EQ(model.table.Record(1, 7).kind, 0) << c.what;
  }
  // An odd offset is taken with its lowest bit cleared.
  auto bytes = GoldenProfile(0, 6);
  // Offset 1 is read as 0. The 6 bytes of the area hold a, b and the terminator exactly.
  PutRecord(bytes, 0, 9, 6, 0, 1);
  PutText(bytes, 0, u"ab");
  WriteFile(file_, bytes);
  hm::HostModel model;
  ASSERT_EQ(LoadProfileFile(model, file_), 1);
  EXPECT_EQ(model.strings.Text(hm::RecordNumber(0, 9)), u"ab");
}

// While alive, files of this process cannot grow past limit bytes: a write beyond it fails with
// EFBIG (SIGXFSZ ignored), for root too.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // A write past the limit also raises SIGXFSZ, whose default action ends the process; ignoring
    // it lets the write return an error instead.
    savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    // Lowers the soft limit alone, so the destructor can raise it again without privileges.
    lowered.rlim_cur = limit;
    applied_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  // The limit goes back up before the signal handler does, so no write can meet the low limit with
  // the default action in force.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedSignal_);
  }
  // A copy would restore the saved limit and handler a second time when it is destroyed.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  // Lets a test stop when the limit was not set; the save would then succeed and prove nothing.
  bool Applied() const { return applied_; }

 private:
  rlimit saved_{};
  void (*savedSignal_)(int) = SIG_DFL;
  bool applied_ = false;
};

TEST_F(ProfileFileTest, FailedSaveKeepsTheOldFile) {
  hm::HostModel model;
  FillModel(model);
  ASSERT_EQ(CreateProfileFile(file_), 1);
  {
    // The save needs 32832 + 2 * 32512 + 54 = 97910 bytes. The inner block ends the limit before
    // the checks that follow.
    const FileSizeLimit limit(4096);  // the new file cannot be written whole
    ASSERT_TRUE(limit.Applied());
    EXPECT_EQ(SaveProfileFile(model, file_), 0);
  }
  EXPECT_EQ(ReadBytes(file_), AsString(GoldenProfile()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary left behind
  // A target folder that does not exist is a failed save too.
  EXPECT_EQ(SaveProfileFile(model, folder_ / "missing" / "x.zpr"), 0);
}

TEST_F(ProfileFileTest, CacheIsSavedOnlyWhenItExists) {
  hm::HostModel model;
  FillModel(model);
  EXPECT_EQ(ProfileCachePath(folder_.Path(), 2), folder_ / "$Profile0");
  // With no cache file the save returns 0 and creates none; once CreateProfileFile has made one,
  // the same call returns 1.
  EXPECT_EQ(SaveProfileCache(model, folder_.Path()), 0);
  EXPECT_FALSE(std::filesystem::exists(ProfileCachePath(folder_.Path())));
  ASSERT_EQ(CreateProfileFile(ProfileCachePath(folder_.Path())), 1);
  EXPECT_EQ(SaveProfileCache(model, folder_.Path()), 1);
  EXPECT_EQ(ValidateProfileFile(ProfileCachePath(folder_.Path())), kProfileValid);
}

TEST_F(ProfileFileTest, ResetInstallsTheDefaultImage) {
  hm::HostModel model;
  FillModel(model);
  ResetHostModel(model);
  EXPECT_EQ(model.macros.Count(), 0u);
  EXPECT_EQ(model.strings.Total(), 0u);
  // The table's bytes include the header and device block, so they can be compared with a whole
  // default file of 32832 bytes.
  const auto block = model.table.Bytes();
  EXPECT_EQ(std::string(block.begin(), block.end()), AsString(GoldenProfile()));
}

}  // namespace
}  // namespace vardex::persistence
