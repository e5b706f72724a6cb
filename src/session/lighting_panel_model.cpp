/*
 * Turns each action on the lighting panel into a change of the local copies, a keyboard write and,
 * for user schemes, a save to the profile's scheme file. Actions change the panel values or key
 * colours first, then pass a transfer to Run, which executes it directly or gives it to a runner.
 * The copy of the keyboard's record takes written fields once the transfer reports Ok. LoadScheme
 * fills the scheme names, tools, colours and marks from the file, and the painting functions then
 * work on that state. The observer is told after a change so that the window can redraw.
 */
#include "session/lighting_panel_model.h"

#include <algorithm>

#include "device/command_protocol.h"
#include "device/result_codes.h"
#include "devicemodel/device_block.h"
#include "devicemodel/lighting_record.h"
#include "persistence/user_data_folder.h"
#include "session/scheme_key_writes.h"
#include "session/user_colour_check.h"

namespace vardex::session {
namespace {

namespace dm = devicemodel;

// The lights a scheme file holds: the view's keys and Fn, in the view's order.
const std::vector<int>& SchemeKeys() {
  // Built on the first call and kept. View positions without a colour index are skipped, so every
  // entry can be used as an index into the marks.
  static const std::vector<int> kKeys = [] {
    std::vector<int> keys;
    for (int position = 0; position < dm::kViewKeyCount; ++position) {
      if (const auto index = dm::ColourIndexOfViewPosition(position)) keys.push_back(*index);
    }
    keys.push_back(dm::kFnColourIndex);
    return keys;
  }();
  return kKeys;
}

bool IsSchemeKey(int colourIndex) {
  const auto& keys = SchemeKeys();
  return std::find(keys.begin(), keys.end(), colourIndex) != keys.end();
}

bool IsSchemeNumber(int scheme) { return scheme >= 0 && scheme < persistence::kSchemeCount; }

// A name the file gives back as typed: blanks at its ends or a pair of quotes around it would
// be dropped by the read, so such a name is stored inside double quotes.
std::u16string StoredName(std::u16string_view name) {
  // For example, a name with a leading blank gets double quotes around it, and 'x' typed with its
  // single quotes is stored as "'x'". A quote in the middle of a name needs nothing.
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  const bool edges = !name.empty() && (blank(name.front()) || blank(name.back()));
  // A single quote character alone is not a pair, hence the minimum length of two.
  const bool quoted = name.size() >= 2 && name.front() == name.back() &&
                      (name.front() == u'"' || name.front() == u'\'');
  if (!edges && !quoted) return std::u16string(name);
  return u"\"" + std::u16string(name) + u"\"";
}

}  // namespace

LightingPanelModel::LightingPanelModel(device::DeviceLink& link,
                                       device::ActiveProfile& activeProfile,
                                       dm::LightingCopies& lighting,
                                       const persistence::AppSettings& settings)
    : link_(link),
      activeProfile_(activeProfile),
      lighting_(lighting),
      settings_(settings),
      switchOn_(settings.ReadLightingSwitch()) {}

int LightingPanelModel::CurrentProfile() const {
  // An index outside the range becomes the nearest valid one, for example -1 becomes 0, so callers
  // can index the marks and records without a check of their own.
  return std::clamp(link_.currentProfileIndex.load(), 0, device::kMaxProfiles - 1);
}

persistence::UserColourFile LightingPanelModel::SchemeFile() const {
  return persistence::UserColourFile(settings_.Paths().userDataFolder, CurrentProfile());
}

void LightingPanelModel::Notify(const std::function<void(LightingPanelObserver&)>& call) {
  if (observer_ != nullptr) call(*observer_);
}

// Reports only the first failure in a row: fail, fail, success, fail gives two reports, because a
// success arms the report again. Without this, each painted key would raise a message while the
// file cannot be written.
void LightingPanelModel::Saved(bool ok) {
  if (ok) {
    saveFailing_ = false;
  } else if (!saveFailing_) {
    saveFailing_ = true;
    Report(SchemeProblem::kFileNotSaved);
  }
}

void LightingPanelModel::Report(SchemeProblem problem) {
  const std::filesystem::path file = SchemeFile().Path();
  Notify([&](LightingPanelObserver& o) { o.Problem(problem, file); });
}

// --- effect list and selection

std::vector<uint8_t> LightingPanelModel::EffectList() const {
  return dm::EffectList(lighting_.block);
}

// Gives the place in the offered list, not the effect number: with the list 1, 2, 5 the effect 5
// is at position 2. Empty when the keyboard's list lacks the current effect.
std::optional<int> LightingPanelModel::EffectPosition() const {
  const auto list = EffectList();
  const auto it = std::find(list.begin(), list.end(), lighting_.panel.effect);
  if (it == list.end()) return std::nullopt;
  return static_cast<int>(it - list.begin());
}

bool LightingPanelModel::UserSchemeOffered() const {
  return dm::UserSchemeOffered(lighting_.block);
}

EffectControls LightingPanelModel::Controls() const {
  if (!switchOn_) return {};
  return ControlsOfEffect(lighting_.panel.effect);
}

void LightingPanelModel::SelectEffectAt(int position) {
  const auto list = EffectList();
  if (position < 0 || position >= static_cast<int>(list.size())) return;
  SelectEffect(list[static_cast<size_t>(position)]);
}

// An effect the panel does not handle still becomes the selected one and the observer hears of it,
// but nothing is sent to the keyboard.
void LightingPanelModel::SelectEffect(uint8_t effect) {
  if (EffectHandled(effect)) {
    dm::RecordSpan(lighting_.records, CurrentProfile())[dm::kLightEffect] = effect;
    const std::array<uint8_t, 1> number{effect};
    const std::array<uint8_t, 1> multi{static_cast<uint8_t>(lighting_.panel.multiColour ? 1 : 0)};
    const dm::LightingFieldWrite fields[] = {{dm::kLightEffect, number},
                                             {dm::kLightMultiColour, multi}};
    // The span's length decides what is sent: effect 4 sends the first field only, effect 5 sends
    // its number and the multi-colour switch together.
    WriteFields(std::span(fields, EffectWritesMultiColour(effect) ? 2 : 1));
  }
  lighting_.panel.effect = effect;
  Notify([](LightingPanelObserver& o) { o.EffectSelected(); });
}

// Without a runner, the transfer and done both finish before this returns. With one, they may run
// later, so neither may hold references to the caller's local variables.
void LightingPanelModel::Run(Transfer transfer, std::function<void(device::DeviceResult)> done) {
  if (runner_) {
    runner_(std::move(transfer), std::move(done));
    return;
  }
  const device::DeviceResult result = transfer(link_);
  if (done) done(result);
}

void LightingPanelModel::WriteFields(std::span<const dm::LightingFieldWrite> fields) {
  struct Field {
    size_t offset;
    std::vector<uint8_t> bytes;
  };
  // The fields passed in only point at bytes, often in the caller's local arrays. The transfer may
  // outlive those, so it gets its own copy of them.
  std::vector<Field> owned;
  for (const auto& field : fields)
    owned.push_back({field.offset, std::vector<uint8_t>(field.bytes.begin(), field.bytes.end())});
  // Fixed now, so that the result lands in the record of the profile that was current at the call,
  // even if the profile changes before the transfer ends.
  const int profile = CurrentProfile();
  Run(
      [owned](device::DeviceLink& link) {
        // Rebuilt inside the transfer because the field writes must point at the bytes this lambda
        // owns.
        std::vector<dm::LightingFieldWrite> writes;
        for (const Field& field : owned) writes.push_back({field.offset, field.bytes});
        return dm::WriteLightingFields(link, writes);
      },
      [this, owned, profile](device::DeviceResult result) {
        // After a failed write the record copy keeps its former bytes for these fields.
        if (result != device::DeviceResult::Ok) return;
        const auto record = dm::RecordSpan(lighting_.records, profile);
        for (const Field& field : owned)
          std::copy(field.bytes.begin(), field.bytes.end(), &record[field.offset]);
      });
}

void LightingPanelModel::SendColours() {
  // The colours are captured by value: later painting cannot change a transfer that is still
  // waiting, and a runner on another thread does not share colours_ with this one.
  Run([colours = colours_](device::DeviceLink& link) {
    return dm::WriteKeyColourProfile(link, colours);
  });
}

void LightingPanelModel::SendKeyColour(int colourIndex) {
  Run([colours = colours_, colourIndex](device::DeviceLink& link) {
    return dm::WriteKeyColour(link, colours, colourIndex);
  });
}

void LightingPanelModel::WriteByte(size_t offset, uint8_t value) {
  const std::array<uint8_t, 1> byte{value};
  const dm::LightingFieldWrite field{offset, byte};
  WriteFields(std::span(&field, 1));
}

// --- sliders, direction, colours, options

void LightingPanelModel::MoveBrightnessSlider(int position) {
  const auto value = static_cast<uint8_t>(std::clamp(position, 0, kSliderMax));
  // A slider may report the same position repeatedly; only a real change costs a keyboard write.
  if (value == lighting_.panel.brightness) return;
  lighting_.panel.brightness = value;
  WriteByte(dm::kLightBrightness, value);
}

void LightingPanelModel::MoveSpeedSlider(int position) {
  // The speed scale runs against the slider: position 0 stores kSliderMax and position kSliderMax
  // stores 0. SpeedPosition applies the same subtraction to get the position back.
  const auto value = static_cast<uint8_t>(kSliderMax - std::clamp(position, 0, kSliderMax));
  if (value == lighting_.panel.speed) return;
  lighting_.panel.speed = value;
  WriteByte(dm::kLightSpeed, value);
}

int LightingPanelModel::BrightnessPosition() const {
  // The stored value can lie above the slider's range, so it is limited for display and the panel
  // value itself stays as it is.
  return std::clamp<int>(lighting_.panel.brightness, 0, kSliderMax);
}

int LightingPanelModel::SpeedPosition() const {
  return kSliderMax - std::clamp<int>(lighting_.panel.speed, 0, kSliderMax);
}

void LightingPanelModel::ChooseDirection(uint8_t direction) {
  // Any other value is dropped before it can reach the panel values or the keyboard.
  if (direction != dm::kDirectionLeft && direction != dm::kDirectionRight) return;
  lighting_.panel.direction = direction;
  WriteByte(dm::kLightDirection, direction);
}

void LightingPanelModel::WriteColourWithSwitchOff() {
  const dm::Rgb c = lighting_.panel.colourShown;
  const std::array<uint8_t, 1> off{0};
  const std::array<uint8_t, 3> rgb{c.red, c.green, c.blue};
  // Both fields go in one WriteFields call, so the record copy takes the colour and the cleared
  // multi-colour switch together or not at all.
  const dm::LightingFieldWrite fields[] = {{dm::kLightMultiColour, off}, {dm::kLightColour, rgb}};
  WriteFields(fields);
}

void LightingPanelModel::ChooseSingleColour(dm::Rgb colour) {
  auto& panel = lighting_.panel;
  // Choosing a colour sets all three colour values alike and ends multi-colour, so the panel shows
  // the same colour whichever of them it reads.
  panel.colourShown = panel.colourSingle = panel.colourMulti = colour;
  panel.multiColour = false;
  WriteColourWithSwitchOff();
}

void LightingPanelModel::ToggleMultiColour() {
  lighting_.panel.multiColour = !lighting_.panel.multiColour;
  WriteByte(dm::kLightMultiColour, lighting_.panel.multiColour ? 1 : 0);
}

void LightingPanelModel::ChooseGroupColour(dm::Rgb colour) {
  // The group controls keep a second multi-colour flag in step with the first. It is cleared here
  // because ChooseSingleColour only clears the first.
  lighting_.panel.secondMultiColour = 0;
  ChooseSingleColour(colour);
}

void LightingPanelModel::ToggleGroupMultiColour() {
  const bool on = !lighting_.panel.multiColour;
  lighting_.panel.multiColour = on;
  lighting_.panel.secondMultiColour = on ? 1 : 0;
  WriteByte(dm::kLightMultiColour, on ? 1 : 0);
}

void LightingPanelModel::ChooseOption(int option) {
  if (option < 0 || option > dm::kMaxEffectOption) return;
  lighting_.panel.effectOption = static_cast<uint8_t>(option);
  WriteByte(dm::kLightEffectOption, static_cast<uint8_t>(option));
}

// --- lighting switch

bool LightingPanelModel::TurnLightingSwitchOn() {
  // Already on counts as success and does not switch the profile again.
  if (switchOn_) return true;
  // Through a runner the cached profile is all there is: this thread asks the keyboard nothing.
  const int profile =
      runner_ ? activeProfile_.Get() : dm::ReadCurrentProfile(link_, activeProfile_);
  if (profile < 0 || profile >= device::kMaxProfiles) return false;
  // Comes before the flag and the setting change, so a refused profile switch leaves the lighting
  // switch off and the stored setting untouched. With no switch function set, this step is
  // skipped.
  if (profileSwitch_ && !profileSwitch_(profile)) return false;
  switchOn_ = true;
  settings_.WriteLightingSwitch(true);
  Notify([](LightingPanelObserver& o) { o.SwitchChanged(true); });
  return true;
}

// Sends nothing to the keyboard: the flag, the stored setting and the observer change, and
// Controls then shows no groups.
void LightingPanelModel::TurnLightingSwitchOff() {
  switchOn_ = false;
  settings_.WriteLightingSwitch(false);
  Notify([](LightingPanelObserver& o) { o.SwitchChanged(false); });
}

// --- user colour schemes

void LightingPanelModel::LoadScheme(int profile, std::optional<int> scheme) {
  const persistence::UserColourFile file(settings_.Paths().userDataFolder, profile);
  for (int n = 0; n < persistence::kSchemeCount; ++n)
    names_[static_cast<size_t>(n)] = file.ReadModeName(n);
  // A scheme passed in wins over the number stored in the file. A number outside the valid range,
  // such as -1, falls back to scheme 0.
  present_ = scheme.value_or(file.ReadPresentMode(0));
  if (!IsSchemeNumber(present_)) present_ = 0;
  tools_ = file.ReadSchemeTools(present_);
  // Leaves exactly two possible tools, whatever number the file holds.
  if (tools_.tool != kToolBaseColour) tools_.tool = kToolSecondColour;
  auto& marks = marks_[static_cast<size_t>(profile)];
  for (int index : SchemeKeys()) {
    const persistence::KeyColour colour = file.ReadKeyColour(present_, index);
    colours_.SetColour(profile, index, dm::FromColourValue(colour.colour));
    // A mark means the key was painted with the base colour, so it follows when ChooseBaseColour
    // changes that colour.
    marks[static_cast<size_t>(index)] = colour.flag != 0;
  }
  // Each damaged file is reported once, not at every load. A load that finds it undamaged removes
  // it from the list, so later damage is reported again.
  const auto known = std::find(reportedDamage_.begin(), reportedDamage_.end(), file.Path());
  if (!UserColourFileDamaged(file.Path(), present_)) {
    if (known != reportedDamage_.end()) reportedDamage_.erase(known);
  } else if (known == reportedDamage_.end()) {
    reportedDamage_.push_back(file.Path());
    const std::filesystem::path path = file.Path();
    Notify([&](LightingPanelObserver& o) { o.Problem(SchemeProblem::kFileDamaged, path); });
  }
}

void LightingPanelModel::FillSchemeList(int profile) {
  if (profile < 0 || profile >= device::kMaxProfiles) return;
  schemeProfile_ = profile;
  LoadScheme(profile, std::nullopt);
  Notify([](LightingPanelObserver& o) { o.SchemesChanged(); });
}

void LightingPanelModel::ChooseScheme(int scheme) {
  if (!IsSchemeNumber(scheme)) return;
  const int profile = CurrentProfile();
  // The choice is saved first, then the scheme's colours are loaded, and only then sent, since
  // SendColours takes whatever colours_ holds at that moment.
  Saved(SchemeFile().WritePresentMode(scheme));
  schemeProfile_ = profile;
  LoadScheme(profile, scheme);  // the choice holds even when the file kept the old one
  SendColours();
  Notify([](LightingPanelObserver& o) { o.SchemesChanged(); });
}

bool LightingPanelModel::RenameScheme(int scheme, std::u16string_view name) {
  if (!IsSchemeNumber(scheme)) return false;
  // Counts the name as typed, in UTF-16 units, without the quotes StoredName may add.
  if (name.size() > kMaxSchemeNameLength) {
    Report(SchemeProblem::kNameTooLong);
    return false;
  }
  const bool saved = SchemeFile().WriteModeName(scheme, StoredName(name));
  Saved(saved);
  if (!saved) return false;
  // The list keeps the name as typed; only the file holds the quoted form. It changes only after a
  // successful save, so the list and the file agree.
  names_[static_cast<size_t>(scheme)] = std::u16string(name);
  Notify([](LightingPanelObserver& o) { o.SchemesChanged(); });
  return true;
}

bool LightingPanelModel::SaveTools() {
  const bool saved = SchemeFile().WriteSchemeTools(present_, tools_);
  Saved(saved);
  return saved;
}

void LightingPanelModel::ChooseTool(int tool) {
  if (tool != kToolSecondColour && tool != kToolBaseColour) return;
  tools_.tool = tool;
  SaveTools();
  Notify([](LightingPanelObserver& o) { o.SchemesChanged(); });
}

void LightingPanelModel::ChooseSecondColour(dm::Rgb colour) {
  tools_.secondColour = dm::ToColourValue(colour);
  SaveTools();
  Notify([](LightingPanelObserver& o) { o.SchemesChanged(); });
}

void LightingPanelModel::ChooseBaseColour(dm::Rgb colour) {
  const uint32_t value = dm::ToColourValue(colour);
  // Choosing the same base colour again saves and sends nothing.
  if (value == tools_.baseColour) return;
  tools_.baseColour = value;
  SaveTools();
  const int profile = CurrentProfile();
  const auto& marks = marks_[static_cast<size_t>(profile)];
  std::vector<SchemeKeyEntry> recoloured;
  for (int index : SchemeKeys()) {
    // Only keys painted with the base colour take the new one. If keys 3 and 7 are marked and 5 is
    // not, 3 and 7 are recoloured and 5 keeps its colour.
    if (!marks[static_cast<size_t>(index)]) continue;
    colours_.SetColour(profile, index, colour);
    recoloured.push_back({index, value, 1});
  }
  // All recoloured keys are saved in one call, and the keyboard then gets the whole colour set
  // once instead of one transfer per key.
  Saved(WriteSchemeKeyColours(SchemeFile().Path(), present_, recoloured));
  SendColours();
  Notify([](LightingPanelObserver& o) { o.SchemesChanged(); });
}

dm::Rgb LightingPanelModel::ToolColour() const {
  return dm::FromColourValue(tools_.tool == kToolBaseColour ? tools_.baseColour
                                                            : tools_.secondColour);
}

bool LightingPanelModel::PaintKey(int colourIndex) {
  // Painting works only while the user scheme is the selected effect and only on keys a scheme
  // file holds; otherwise nothing changes and the caller gets false.
  if (lighting_.panel.effect != dm::kUserSchemeEffect || !IsSchemeKey(colourIndex)) return false;
  const int profile = CurrentProfile();
  const bool base = tools_.tool == kToolBaseColour;
  const dm::Rgb colour = ToolColour();
  colours_.SetColour(profile, colourIndex, colour);
  // Records which tool painted the key. With the base tool the mark is set and the file gets flag
  // 1; with the second tool the mark is cleared and the file gets 0, so LoadScheme restores the
  // same state.
  marks_[static_cast<size_t>(profile)][static_cast<size_t>(colourIndex)] = base;
  SendKeyColour(colourIndex);
  Saved(
      SchemeFile().WriteKeyColour(present_, colourIndex, dm::ToColourValue(colour), base ? 1 : 0));
  Notify([](LightingPanelObserver& o) { o.SchemesChanged(); });
  return true;
}

bool LightingPanelModel::Marked(int profile, int colourIndex) const {
  // Indexes outside the table read as unmarked.
  if (profile < 0 || profile >= device::kMaxProfiles || colourIndex < 0 ||
      colourIndex > dm::kMaxColourIndex) {
    return false;
  }
  return marks_[static_cast<size_t>(profile)][static_cast<size_t>(colourIndex)];
}

// Derives the marks from the colours alone, so a key painted with a second colour equal to the
// base colour becomes marked too. The scheme file is not updated.
void LightingPanelModel::RecomputeMarks() {
  const int profile = CurrentProfile();
  const dm::Rgb base = dm::FromColourValue(tools_.baseColour);
  auto& marks = marks_[static_cast<size_t>(profile)];
  for (int index : SchemeKeys())
    marks[static_cast<size_t>(index)] = colours_.Colour(profile, index) == base;
}

// --- lighting default

void LightingPanelModel::RestoreDefaultLighting(device::DeviceLink& /*link*/) {
  const auto list = EffectList();
  const auto first = std::find(list.begin(), list.end(), uint8_t{1});
  if (first != list.end()) {
    // Goes through the normal selection, so the observer hears of it as of a choice by the user.
    SelectEffectAt(static_cast<int>(first - list.begin()));
  } else {
    lighting_.panel.effect = 1;  // the default record below selects it all the same
    Notify([](LightingPanelObserver& o) { o.EffectSelected(); });
  }
  auto& panel = lighting_.panel;
  // These lines change only the panel's values and send no single fields. The keyboard gets the
  // default record in one transfer at the end.
  panel.brightness = 4;
  panel.speed = 2;
  panel.direction = dm::kDirectionRight;
  panel.colourShown = panel.colourSingle = panel.colourMulti = dm::Rgb{255, 255, 255};
  panel.multiColour = true;
  panel.secondMultiColour = 1;
  panel.reportRate = 0;
  if (UserSchemeOffered()) {
    const int profile = CurrentProfile();
    // The file is reset before the load, so LoadScheme reads the default scheme number, names,
    // tools and colours from it, and these are what SendColours sends.
    Saved(persistence::ResetUserColourFile(settings_.Paths(), profile));
    schemeProfile_ = profile;
    LoadScheme(profile, std::nullopt);
    SendColours();
    Notify([](LightingPanelObserver& o) { o.SchemesChanged(); });
  }
  Run([](device::DeviceLink& link) { return dm::WriteDefaultLighting(link); },
      [this, profile = CurrentProfile()](device::DeviceResult result) {
        if (result != device::DeviceResult::Ok) return;
        const dm::LightingRecord record = dm::DefaultLightingRecord();
        // Copies only as many bytes as the default write covers; the rest of the record copy keeps
        // its values.
        std::copy_n(record.begin(), dm::kDefaultRecordWriteLength,
                    dm::RecordSpan(lighting_.records, profile).begin());
      });
  Notify([](LightingPanelObserver& o) { o.ValuesChanged(); });
}

}  // namespace vardex::session
