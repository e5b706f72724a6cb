// The start-up rules without a window: switches, the start decision and the path table.
#include "app/command_line.h"
#include "app/install_paths.h"
#include "app/instance_messages.h"
#include "app/single_instance.h"
#include "app/start_decision.h"
#include "platform_qt/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace va = vardex::app;
using va::InstanceState;
using va::StartAction;
using va::Switch;
using vardex::testing::TempDir;

namespace {

TEST(Switches, WholeArgumentsAnyCaseInOrder) {
  struct Case {
    std::vector<std::string> args;
    std::vector<Switch> expected;
  };
  // Near misses yield no switch and no error: a trailing space, a value after "=", a shorter or
  // longer word and a doubled slash are all dropped. Case is ignored for the slash switches only,
  // and the result keeps the order of the arguments, which the start decision depends on.
  const Case cases[] = {
      {{"/Start"}, {Switch::Start}},
      {{"/START", "/kill"}, {Switch::Start, Switch::Kill}},
      {{"/kIlL", "/sTaRt"}, {Switch::Kill, Switch::Start}},
      {{"-Start", "/Start=1", "/Start ", "Start", "/Kil", "/Killer", "//Kill"}, {}},
      {{"--help"}, {Switch::Help}},
      {{"-h"}, {Switch::Help}},
      {{"--version", "/Start"}, {Switch::Version, Switch::Start}},
      {{"--HELP", "-H", "-help", "--versions"}, {}},  // the Linux switches are exact
      {{}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(va::ParseSwitches(c.args), c.expected) << ::testing::PrintToString(c.args);
  }
  // This overload skips index 0, so two entries give one switch. If the program name were parsed
  // too, Kill would come first in the result.
  const char* argv[] = {"/Kill",
                        "/Start"};  // argv[0] is the program, even when it looks like a switch
  EXPECT_EQ(va::ParseSwitches(2, argv), std::vector<Switch>{Switch::Start});
}

TEST(Switches, HelpAndVersionTexts) {
  EXPECT_NE(va::HelpText("vardex-tolmar").find("/Start"), std::string::npos);
  EXPECT_NE(va::HelpText("vardex-tolmar").find("/Kill"), std::string::npos);
  const std::string help = va::HelpText("vardex-tolmar");
  // Only the first line is kept, so both spellings must stand in the usage line itself; finding
  // them further down in the help would not do.
  const std::string usage = help.substr(0, help.find('\n'));
  EXPECT_NE(usage.find("-h"), std::string::npos) << usage;
  EXPECT_NE(usage.find("--help"), std::string::npos) << usage;
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix check.
  EXPECT_EQ(va::VersionText().rfind("vardex-tolmar ", 0), 0u);
}

// The expected rows follow from reading the switches left to right until one of them decides. With
// a running instance, Kill decides at once: Start before Kill still sets suppress, while Start
// after Kill is not reached and leaves it false. With a free place Kill is passed over, so a later
// Start or Help counts.
TEST(StartDecision, Table) {
  using S = Switch;
  struct Case {
    std::vector<S> switches;
    InstanceState instance;
    StartAction action;
    // Expected even where the action is to send and exit, so the flag depends on the switches that
    // were reached and not on the action.
    bool suppress;
  };
  const Case cases[] = {
      {{}, InstanceState::Free, StartAction::RunAsInstance, false},
      {{}, InstanceState::Running, StartAction::SendOpenAndExit, false},
      {{}, InstanceState::Unavailable, StartAction::RunUnguarded, false},
      {{S::Start}, InstanceState::Free, StartAction::RunAsInstance, true},
      {{S::Start}, InstanceState::Running, StartAction::SendOpenAndExit, true},
      // "/Kill" without a running instance is ignored: a normal start.
      {{S::Kill}, InstanceState::Free, StartAction::RunAsInstance, false},
      {{S::Kill}, InstanceState::Unavailable, StartAction::RunUnguarded, false},
      {{S::Kill}, InstanceState::Running, StartAction::SendKillAndExit, false},
      {{S::Start, S::Kill}, InstanceState::Running, StartAction::SendKillAndExit, true},
      {{S::Kill, S::Start}, InstanceState::Running, StartAction::SendKillAndExit, false},
      {{S::Kill, S::Start}, InstanceState::Free, StartAction::RunAsInstance, true},
      {{S::Help}, InstanceState::Running, StartAction::PrintHelp, false},
      {{S::Version, S::Kill}, InstanceState::Running, StartAction::PrintVersion, false},
      {{S::Kill, S::Help}, InstanceState::Free, StartAction::PrintHelp, false},
      {{S::Kill, S::Help}, InstanceState::Running, StartAction::SendKillAndExit, false},
  };
  for (const Case& c : cases) {
    const va::StartDecision d = va::DecideStart(c.switches, c.instance);
    // The state is cast because a scoped enum has no stream output of its own.
    EXPECT_EQ(d.action, c.action) << ::testing::PrintToString(c.switches) << " " << int(c.instance);
    EXPECT_EQ(d.suppressAutoShow, c.suppress) << ::testing::PrintToString(c.switches);
  }
}

// Creates missing parent folders first, as the stream would not. The file gets no execute
// permission, yet the tests below expect it to be found as the companion program.
void Touch(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "#!/bin/sh\n";
}

TEST(InstallPaths, BuildTreeKeepsEverythingBesideTheProgram) {
  TempDir temp;
  const auto bin = temp.Path() / "bin";
  // An empty Skins folder is enough to mark the install folder. No ini file is created, so the
  // paths checked below are composed without the files having to exist.
  std::filesystem::create_directories(bin / "Skins");
  Touch(bin / "duvizodu");
  const va::InstallPaths p = va::BuildInstallPaths(bin / "vardex-tolmar");
  EXPECT_EQ(p.executableName, "vardex-tolmar");
  EXPECT_EQ(p.installFolder, bin);
  EXPECT_EQ(p.mainSkinFile, bin / "Skins" / "Main.ini");
  EXPECT_EQ(p.skinFolder, bin / "Skins");
  EXPECT_EQ(p.mainSkinFile.parent_path(), p.skinFolder);
  // This is the beginning of a file name and not a file or folder; it ends in an underscore for
  // the rest to be appended.
  EXPECT_EQ(p.userColourTemplatePrefix, bin / "Skins" / "UserDengColor_");
  EXPECT_EQ(p.profileSkinFile, bin / "Skins" / "Profile.ini");
  EXPECT_EQ(p.updateSkinFile, bin / "Skins" / "UpdateDlg.ini");
  EXPECT_EQ(p.keyEditorSkinFile, bin / "Skins" / "Composite.ini");
  EXPECT_EQ(p.helpFolder, bin / "Help");
  EXPECT_EQ(p.packageFolder, bin / "Package");
  EXPECT_EQ(p.companionProgram, bin / "duvizodu");
}

// There is no Skins folder beside the program here, so the lookup has to go from the program's
// folder to its parent: usr/bin/vardex-tolmar leads to usr/share/vardex-tolmar for the data and to
// usr/libexec/vardex-tolmar for the companion.
TEST(InstallPaths, FhsInstallationUsesShareAndLibexec) {
  TempDir temp;
  const auto prefix = temp.Path() / "usr";
  std::filesystem::create_directories(prefix / "bin");
  std::filesystem::create_directories(prefix / "share" / "vardex-tolmar" / "Skins");
  Touch(prefix / "libexec" / "vardex-tolmar" / "duvizodu");
  const va::InstallPaths p = va::BuildInstallPaths(prefix / "bin" / "vardex-tolmar");
  EXPECT_EQ(p.installFolder, prefix / "share" / "vardex-tolmar");
  EXPECT_EQ(p.mainSkinFile, prefix / "share" / "vardex-tolmar" / "Skins" / "Main.ini");
  EXPECT_EQ(p.helpFolder, prefix / "share" / "vardex-tolmar" / "Help");
  EXPECT_EQ(p.companionProgram, prefix / "libexec" / "vardex-tolmar" / "duvizodu");
}

TEST(InstallPaths, NoSkinsAnywhereNamesTheProgramsFolder) {
  TempDir temp;
  const auto bin = temp.Path() / "bin";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(bin / "duvizodu");  // a folder is not a program
  // The search itself reports that nothing was found, while the path table built from the same
  // program falls back to the program's own folder. Callers of the table thus get filled-in paths
  // even when no skins exist, but the companion stays empty.
  EXPECT_FALSE(va::FindInstallFolder(bin / "vardex-tolmar").has_value());
  const va::InstallPaths p = va::BuildInstallPaths(bin / "vardex-tolmar");
  EXPECT_EQ(p.installFolder, bin);
  EXPECT_EQ(p.mainSkinFile, bin / "Skins" / "Main.ini");
  EXPECT_FALSE(p.companionProgram.has_value());
}

TEST(SingleInstance, ClaimOncePerPlace) {
  TempDir temp;
  const va::InstancePlace place = va::InstancePlaceIn(temp.Path());
  EXPECT_EQ(place.lockFile, temp.Path() / "NARVEL08.lock");
  EXPECT_EQ(place.socket, temp.Path() / "NARVEL08.sock");
  // The claim is kept in a variable because its lock holds the place; the second claim is refused
  // even though it comes from the same process.
  va::InstanceClaim first = va::ClaimInstance(place);
  EXPECT_EQ(first.state, InstanceState::Free);
  EXPECT_EQ(va::ClaimInstance(place).state, InstanceState::Running);
  // Without a place there is nothing to lock, which is reported differently from a place that is
  // taken.
  EXPECT_EQ(va::ClaimInstance(std::nullopt).state, InstanceState::Unavailable);
  // Released by hand while the claim object still exists, so the next claim succeeds because of
  // this call and not because of a destructor.
  first.lock.Release();  // the exit sequence lets a new instance start while it cleans up
  EXPECT_EQ(va::ClaimInstance(place).state, InstanceState::Free);
}

TEST(SingleInstance, MessagesOnTheWire) {
  using vardex::platform::os::FormatInstanceMessage;
  // The exact text is pinned: two uppercase hexadecimal numbers without a prefix, one space
  // between them and a newline at the end.
  EXPECT_EQ(FormatInstanceMessage(va::kOpenMessage), "5350 4F50454E\n");
  EXPECT_EQ(FormatInstanceMessage(va::kKillMessage), "4D4B 4C4C494B\n");
  EXPECT_EQ(FormatInstanceMessage(va::kProfileMessage), "5452 50524F46\n");
}

}  // namespace
