// The text forms of keys and actions that vardexctl reads and prints: every printed form reads
// back to the record it came from, and the records are the ones the key editor would store.
#include "session/key_actions.h"

#include <gtest/gtest.h>

#include "hostmodel/assignment_table.h"
#include "keys/key_ids.h"
#include "keys/linux_key_names.h"
#include "keys/text_encoding.h"

namespace vardex::session {
namespace {

namespace hm = hostmodel;
using hm::AssignmentKind;

constexpr int kRowA = 0x01E;

class KeyActionsTest : public ::testing::Test {
 protected:
  KeyActionsTest() {
    std::vector<hm::MacroRecord> list(4);
    list[0] = {u"plain", 1, 0, 1, {}};
    list[1] = {u"looped", 7, 0, 4, {}};
    list[2] = {u"a*2", 1, 0, 2, {}};
    list[3] = {u"Same", 1, 0, 5, {}};
    macros_.Install(list);
  }
  std::optional<hm::KeyAssignment> Resolve(std::string_view text, int row = kRowA) {
    const ParsedKeyAction parsed = ParseKeyAction(text, names_);
    EXPECT_TRUE(parsed.action) << text << ": " << parsed.error;
    if (!parsed.action) return std::nullopt;
    ResolvedKeyAction resolved = ResolveKeyAction(*parsed.action, row, macros_);
    EXPECT_TRUE(resolved.record) << text << ": " << resolved.error;
    return resolved.record;
  }

  // A few display names; every other key is named by the key table's English name.
  keys::MapLanguageTexts texts_{{{"IDS_KEYBOARD_A", u"A"},
                                 {"IDS_KEYBOARD_B", u"B"},
                                 {"IDS_KEYBOARD_LCTRL", u"Left Ctrl"},
                                 {"IDS_KEYBOARD_CAPS", u"Caps Lock"},
                                 {"MEDIA_V_ADD_7", u"Volume Up"},
                                 {"FUNC_KEY_DESC3", u"Brightness up"}}};
  KeyNames names_{texts_};
  hm::MacroLibrary macros_;
};

TEST_F(KeyActionsTest, EveryPrintedActionReadsBackToItsRecord) {
  struct Case {
    std::string_view text;
    AssignmentKind kind;
    uint32_t value;
  };
  const Case cases[] = {
      {"default", AssignmentKind::Default, 0},
      {"disabled", AssignmentKind::Disabled, 0},
      {"stop-macro", AssignmentKind::StopMacro, 0},
      {"key:B", AssignmentKind::SingleKey, 0x030},
      {"key:Left Ctrl", AssignmentKind::SingleKey, keys::kKeyLeftCtrl},
      {"key:Right Shift", AssignmentKind::SingleKey, keys::kKeyRightShift},
      {"mouse:left", AssignmentKind::SingleKey, keys::kKeyMouseLeft},
      {"mouse:wheel-down", AssignmentKind::SingleKey, keys::kKeyWheelDown},
      {"media:Volume Up", AssignmentKind::Multimedia, 6},
      {"media:Mute", AssignmentKind::Multimedia, 7},
      {"function:1", AssignmentKind::FunctionKey, 0},
      {"function:11", AssignmentKind::FunctionKey, 10},
      {"macro:plain", AssignmentKind::Macro, 1},
      {"macro:looped*7", AssignmentKind::Macro, 4},
      {"macro:a*2*1", AssignmentKind::Macro, 2},  // a name ending in *digits keeps its cycles
  };
  for (const Case& c : cases) {
    const auto record = Resolve(c.text);
    ASSERT_TRUE(record) << c.text;
    EXPECT_EQ(record->Kind(), c.kind) << c.text;
    EXPECT_EQ(record->value, c.value) << c.text;
    EXPECT_EQ(FormatKeyAction(*record, macros_, names_), std::string(c.text));
  }
}

TEST_F(KeyActionsTest, TypedFormsAreReadLikeThePrintedOnes) {
  // Letter case, the English name, the id, and a mouse key named as a key.
  const std::pair<std::string_view, std::string_view> same[] = {
      {"key:b", "key:B"},
      {"KEY:left ctrl", "key:Left Ctrl"},
      {"key:Ctrl", "key:Left Ctrl"},
      {"key:0x01D", "key:Left Ctrl"},
      {"key:Left Button", "mouse:left"},
      {"Media:V+", "media:Volume Up"},
      {"macro:PLAIN", "macro:plain"},
      {"macro:plain*1", "macro:plain"},
  };
  for (const auto& [typed, printed] : same) {
    const auto record = Resolve(typed);
    ASSERT_TRUE(record) << typed;
    EXPECT_EQ(FormatKeyAction(*record, macros_, names_), std::string(printed)) << typed;
  }
}

TEST_F(KeyActionsTest, KeyNamesCoverGKeysAndIdsOfTheTableOnly) {
  EXPECT_EQ(names_.Find("g3"), keys::kKeyGBankA + 2);
  EXPECT_EQ(names_.Find("G1 (bank B)"), keys::kKeyGBankB);
  EXPECT_EQ(names_.NameOf(keys::kKeyGBankB + 8), "G9 (bank B)");
  EXPECT_EQ(names_.Find("0x03a"), keys::kKeyCapsLock);
  EXPECT_EQ(names_.Find("caps lock"), keys::kKeyCapsLock);
  EXPECT_EQ(names_.Find("0x055"), std::nullopt);  // an empty row of the table
  EXPECT_EQ(names_.Find("0x212"), std::nullopt);  // past the G-keys
  EXPECT_EQ(names_.Find("0x1e0x"), std::nullopt);
  EXPECT_EQ(names_.Find(""), std::nullopt);
  // Both ids of Right Shift are one key: its name finds the first.
  EXPECT_EQ(names_.Find(names_.NameOf(keys::kKeyRightShiftExtended)), keys::kKeyRightShift);
  EXPECT_EQ(names_.UniqueNameOf(keys::kKeyRightShiftExtended), "0x136");
}

TEST_F(KeyActionsTest, ActionsTheKeyboardCannotStoreAreRefusedWithAReason) {
  for (const std::string_view text :
       {"key:Mute", "key:Power", "key:Nothing", "key:G1", "mouse:side", "media:B",
        "media:", "function:0", "function:12", "function:x", "macro:", "macro:plain*0",
        "macro:plain*256", "frob", "nope:x", "key"}) {
    const ParsedKeyAction parsed = ParseKeyAction(text, names_);
    EXPECT_FALSE(parsed.action) << text;
    EXPECT_FALSE(parsed.error.empty()) << text;
  }
}

TEST_F(KeyActionsTest, RecordsAreTheOnesTheKeyEditorStores) {
  // A key given its own function is Default, on G-keys too with their code kept in extra.
  EXPECT_EQ(Resolve("key:A")->Kind(), AssignmentKind::Default);
  const int g2 = hm::kExtraKeyRowBankA + 1;
  EXPECT_EQ(Resolve("disabled", g2)->extra, hm::ExtraKeyCode(g2));
  EXPECT_EQ(Resolve("key:B", hm::kExtraKeyRowBankB)->extra, 0x1301);
  // A macro's record carries its cycle count, the typed one before the macro's own.
  EXPECT_EQ(Resolve("macro:looped", g2)->extra, 7);
  EXPECT_EQ(Resolve("macro:looped*3")->extra, 3);
  // A macro the library lacks, or a name two macros match when letter case is ignored.
  macros_.Install({{u"Same", 1, 0, 5, {}}, {u"same", 1, 0, 6, {}}});
  for (const std::string_view text : {"macro:plain", "macro:SAME"}) {
    const ParsedKeyAction parsed = ParseKeyAction(text, names_);
    ASSERT_TRUE(parsed.action);
    const ResolvedKeyAction resolved = ResolveKeyAction(*parsed.action, kRowA, macros_);
    EXPECT_FALSE(resolved.record) << text;
    EXPECT_NE(resolved.error.find("no macro named"), std::string::npos) << resolved.error;
  }
  EXPECT_EQ(Resolve("macro:same")->value, 6u);
}

TEST_F(KeyActionsTest, RecordsNoActionProducesPrintNoAction) {
  hm::KeyAssignment program;
  program.SetKind(AssignmentKind::LaunchProgram);
  hm::KeyAssignment goneMacro;
  goneMacro.SetKind(AssignmentKind::Macro);
  goneMacro.value = 99;
  hm::KeyAssignment badMedia;
  badMedia.SetKind(AssignmentKind::Multimedia);
  badMedia.value = 18;
  for (const hm::KeyAssignment& record : {program, goneMacro, badMedia}) {
    EXPECT_EQ(FormatKeyAction(record, macros_, names_), std::nullopt) << record.kind;
  }
  hm::KeyAssignment function;
  function.SetKind(AssignmentKind::FunctionKey);
  function.value = 2;
  EXPECT_EQ(DescribeKeyAction(function, macros_, names_), "Brightness up");
}

// Every Linux name finds the key of its table entry through KeyNames (none is shadowed by one of
// our own names for another key), and evdev output names read back to the same key.
TEST_F(KeyActionsTest, LinuxNamesFindTheirKeysAndEvdevOutputReadsBack) {
  for (const keys::LinuxKeyName& entry : keys::LinuxKeyNames()) {
    EXPECT_EQ(names_.Find(entry.name), entry.keyId) << entry.name;
    EXPECT_EQ(names_.Find(keys::AsciiLower(entry.name)), entry.keyId) << entry.name;
  }
  const KeyNames evdev(texts_, KeyNameStyle::Evdev);
  EXPECT_EQ(evdev.NameOf(keys::kKeyLeftWin), "KEY_LEFTMETA");
  EXPECT_EQ(evdev.NameOf(keys::kKeyGBankA), "G1");  // no evdev name: our own
  EXPECT_EQ(evdev.UniqueNameOf(0x01E), "KEY_A");
  EXPECT_EQ(*ParseKeyAction("media:XF86AudioRaiseVolume", names_).action,
            *ParseKeyAction("media:Volume Up", names_).action);
}

TEST_F(KeyActionsTest, UnknownKeyNamesGetTheNearestNames) {
  EXPECT_EQ(names_.NotFound("Escpae"), "no key is named 'Escpae' (nearest: Escape, Esc, Space)");
  EXPECT_EQ(names_.NotFound("KEY_LEFTMTEA"),
            "no key is named 'KEY_LEFTMTEA' (nearest: KEY_LEFTMETA, KEY_LEFTCTRL, KEY_LEFTALT)");
  EXPECT_EQ(names_.NotFound("zzzzzzzzzzzz"), "no key is named 'zzzzzzzzzzzz'");
  EXPECT_EQ(ParseKeyAction("key:Supr", names_).error,
            "no key is named 'Supr' (nearest: Super, Up, LSuper)");
}

}  // namespace
}  // namespace vardex::session
