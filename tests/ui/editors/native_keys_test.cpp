// The native scan-code table: every key of the keyboard view, and the keys only the editor sees,
// come out of the key-of-key-message lookup as a PC keyboard's key ids; and the placement rule
// beside the clicked key.
#include <gtest/gtest.h>

#include <set>

#include "keys/key_code_table.h"
#include "keys/media_usages.h"
#include "platform/qt/native_keys.h"
#include "ui/editors/editor_placement.h"
#include "ui/editors/key_strokes.h"
#include "ui/main/key_table.h"

namespace vardex::ui::editors {
namespace {

uint16_t KeyIdOfEvdev(uint32_t evdev) {
  platform::qt::KeyStroke stroke;
  if (const auto pc = platform::qt::PcKeyOfNativeScanCode(evdev + 8)) {
    stroke.virtualKey = pc->virtualKey;
    stroke.keyData = platform::qt::KeyMessageData(*pc);
  }
  return KeyIdOfStroke(stroke);
}

TEST(NativeKeysTest, EveryViewKeyAndTheEditorOnlyKeysHaveTheirPcKeyIds) {
  // Keys whose ids a PC keyboard gives in a way worth naming (E0 prefixes, the two Pause/Num Lock
  // forms, Print), and keys the view does not show.
  const std::pair<uint32_t, uint16_t> named[] = {
      {97, 0x11D},  {96, 0x11C},  {103, 0x148}, {108, 0x150}, {105, 0x14B}, {106, 0x14D},
      {99, 0x137},  {119, 0x045}, {69, 0x145},  {125, 0x15B}, {126, 0x15C}, {127, 0x15D},
      {100, 0x138}, {98, 0x135},  {54, 0x036},  {42, 0x02A},  {29, 0x01D},  {56, 0x038},
      {102, 0x147}, {107, 0x14F}, {110, 0x152}, {111, 0x153}, {104, 0x149}, {109, 0x151},
      {86, 0x056},  {183, 0x064}, {89, 0x073},  {122, 0x072}, {123, 0x071}, {116, 0x15E},
      {142, 0x15F}, {0, 0},       {250, 0}};
  for (const auto& [evdev, id] : named) EXPECT_EQ(KeyIdOfEvdev(evdev), id) << "evdev " << evdev;

  std::set<uint16_t> produced;
  for (const platform::qt::EvdevKey& key : platform::qt::EvdevKeyTable())
    produced.insert(KeyIdOfEvdev(key.evdevCode));
  for (const ViewKey& key : kViewKeys)
    EXPECT_TRUE(produced.count(key.keyId)) << "no evdev code gives key id " << key.keyId;
  for (const keys::MultimediaEntry& media : keys::kMultimediaList)
    EXPECT_TRUE(produced.count(media.keyId)) << "no evdev code gives media key " << media.keyId;
  EXPECT_EQ(produced.count(0), 0u);  // every listed key names a key
}

TEST(EditorPlacementTest, BesideTheKeyWhereItFitsElseCentredOrFallback) {
  const QRect screen(0, 0, 1000, 800);
  const QSize dialog(300, 200);
  struct Case {
    bool macroOnly;
    QRect key;
    QPoint expected;
  };
  const Case cases[] = {
      {true, QRect(10, 10, 40, 40), QPoint(350, 300)},      // centred
      {false, QRect(100, 100, 40, 40), QPoint(140, 140)},   // right, below
      {false, QRect(100, 700, 40, 40), QPoint(140, 500)},   // right, above
      {false, QRect(900, 100, 40, 40), QPoint(600, 140)},   // left, below
      {false, QRect(900, 700, 40, 40), QPoint(600, 500)},   // left, above
      {false, QRect(100, 100, 40, 650), QPoint(140, 750)},  // nothing fits
  };
  for (const Case& c : cases)
    EXPECT_EQ(EditorPosition(c.macroOnly, c.key, dialog, screen), c.expected) << c.key.x();
  // On a second screen the same rules hold relative to it.
  EXPECT_EQ(EditorPosition(false, QRect(1100, 100, 40, 40), dialog, QRect(1000, 0, 1000, 800)),
            QPoint(1140, 140));
}

}  // namespace
}  // namespace vardex::ui::editors
