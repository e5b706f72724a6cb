/*
 * Stores a profile's colour schemes in one INI file: the present scheme's number, the scheme
 * names, and a section per scheme with its key colours and tool settings. Numeric reads fetch a
 * text, or a default text when the key is missing, and scan it into an array preset from the
 * caller's prior value. Writes turn the same fields back into text, and each goes to the store on
 * its own, so a group of writes can end up half done.
 */
#include "persistence/user_colours.h"

#include <array>

#include "persistence/ini_store.h"
#include "persistence/number_text.h"

namespace vardex::persistence {
namespace {

std::u16string SchemeSection(int scheme) { return u"Mode" + DecimalText(scheme); }

uint32_t ReadColour(const std::filesystem::path& file, std::u16string_view section,
                    std::u16string_view key, uint32_t prior) {
  std::array<int, 3> rgb{ColourRed(prior), ColourGreen(prior), ColourBlue(prior)};
  // A missing key scans as "0,0,0" and so gives black; the prior colour only matters for a field
  // the scan leaves untouched.
  ScanDecimalList(ReadIniString(file, section, key, u"0,0,0"), rgb);
  return PackColour(rgb[0], rgb[1], rgb[2]);
}

std::u16string ColourText(uint32_t colour) {
  const std::array<int, 3> rgb{ColourRed(colour), ColourGreen(colour), ColourBlue(colour)};
  return JoinDecimals(rgb);
}

}  // namespace

std::filesystem::path UserColourFilePath(const std::filesystem::path& userDataFolder, int profile) {
  if (userDataFolder.empty()) return {};  // no home: nothing is read or written
  // Each profile number has a file of its own: 2 gives "UserDengColor_2.userd".
  return userDataFolder / ("UserDengColor_" + std::to_string(profile) + ".userd");
}

UserColourFile::UserColourFile(const std::filesystem::path& userDataFolder, int profile)
    : path_(UserColourFilePath(userDataFolder, profile)) {}

int UserColourFile::ReadPresentMode(int prior) const {
  std::array<int, 1> mode{prior};
  ScanDecimalList(ReadIniString(path_, u"PRESENTMODE", u"mode", u"0"), mode);
  return mode[0];
}

bool UserColourFile::WritePresentMode(int scheme) const {
  return WriteIniString(path_, u"PRESENTMODE", u"mode", DecimalText(scheme));
}

// A scheme without a stored name reads as "0", not as an empty text.
std::u16string UserColourFile::ReadModeName(int scheme) const {
  return ReadIniString(path_, u"MODENAME", DecimalText(scheme), u"0");
}

bool UserColourFile::WriteModeName(int scheme, std::u16string_view name) const {
  return WriteIniString(path_, u"MODENAME", DecimalText(scheme), name);
}

KeyColour UserColourFile::ReadKeyColour(int scheme, int keyIndex, KeyColour prior) const {
  std::array<int, 4> fields{ColourRed(prior.colour), ColourGreen(prior.colour),
                            ColourBlue(prior.colour), prior.flag};
  // A key without an entry reads as full red with flag 1, whatever the prior value.
  ScanDecimalList(ReadIniString(path_, SchemeSection(scheme), DecimalText(keyIndex), u"255,0,0,1"),
                  fields);
  // A stored flag other than 0, such as 7, becomes 1.
  return KeyColour{PackColour(fields[0], fields[1], fields[2]), fields[3] != 0 ? 1 : 0};
}

bool UserColourFile::WriteKeyColour(int scheme, int keyIndex, uint32_t colour, int flag) const {
  const std::array<int, 4> fields{ColourRed(colour), ColourGreen(colour), ColourBlue(colour),
                                  flag != 0 ? 1 : 0};
  return WriteIniString(path_, SchemeSection(scheme), DecimalText(keyIndex), JoinDecimals(fields));
}

SchemeTools UserColourFile::ReadSchemeTools(int scheme, SchemeTools prior) const {
  const std::u16string section = SchemeSection(scheme);
  std::array<int, 1> tool{prior.tool};
  ScanDecimalList(ReadIniString(path_, section, u"tool", u"0"), tool);
  return SchemeTools{tool[0], ReadColour(path_, section, u"jcolor", prior.baseColour),
                     ReadColour(path_, section, u"color", prior.secondColour)};
}

bool UserColourFile::WriteSchemeTools(int scheme, const SchemeTools& tools) const {
  const std::u16string section = SchemeSection(scheme);
  bool ok = WriteIniString(path_, section, u"tool", DecimalText(tools.tool));
  // The write stands before && so that it runs even after an earlier one failed; the result is
  // true only when all three succeed.
  ok = WriteIniString(path_, section, u"jcolor", ColourText(tools.baseColour)) && ok;
  return WriteIniString(path_, section, u"color", ColourText(tools.secondColour)) && ok;
}

}  // namespace vardex::persistence
