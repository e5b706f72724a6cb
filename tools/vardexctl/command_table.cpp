/*
 * Holds, as compile-time tables, what vardexctl can say about itself: its exit codes, the options
 * that go with any command, and an entry per command with argument counts, options, notes,
 * examples and sample JSON. The small option tables and the KEY/ACTION text come first because the
 * command entries refer to them. The functions at the end hand out views of these tables or a
 * pointer into them; the tables live as long as the program, so callers own nothing and may keep
 * the results. A command is looked up by its full name, and a separate test tells which first
 * words stand only for a group.
 */
#include "command_table.h"

#include <array>

namespace vardex::ctl {
namespace {

// The array's length is deduced from the entries, so a new exit code needs just its line here. The
// texts are promises to scripts: kExitBadInput, for one, says that nothing was written, so a
// command may return it only while that still holds.
constexpr std::array kExitCodes{
    ExitCodeDoc{kExitOk, "done"},
    ExitCodeDoc{kExitFailure,
                "the keyboard refused or a transfer failed (the message names the result), or "
                "the updater did not start"},
    ExitCodeDoc{kExitNoKeyboard, "no keyboard found, or it went away"},
    ExitCodeDoc{kExitBadInput, "a bad file or input; nothing was written"},
    ExitCodeDoc{kExitNoPermission,
                "the keyboard was found, but this user may not open it (see the udev rule)"},
    ExitCodeDoc{kExitUsage,
                "a usage error: an unknown option or command, a missing or extra "
                "argument"},
};

// Each entry is the option, a placeholder for its value and its help; an empty placeholder marks a
// switch that takes no value, so --json stands alone while --profile needs an N. The --profile
// text also records which profile applies without the option: the active one for keys, key set,
// defaults and the macro commands, 0 for lighting set, rate and keycolour. A change of default in
// a command has to be repeated here.
constexpr std::array kGlobalOptions{
    OptionDoc{"--json", "", "machine-readable output: one line of JSON (see JSON OUTPUT)"},
    OptionDoc{"--profile", "N",
              "the on-board profile 0, 1 or 2 a command addresses (keys, key set, defaults and "
              "the macro commands: the active one; lighting set, rate, keycolour: 0)"},
    OptionDoc{"--names", "own|evdev",
              "how printed keys are named: our names (own, the default) or the kernel's evdev "
              "names (KEY_A) where there is one"},
    OptionDoc{"--trace", "", "print every report written (\"> \") and read (\"< \") on stderr"},
    OptionDoc{"--verbose", "", "log connection, permission and transfer failures on stderr"},
    OptionDoc{"--help", "", "print the help of vardexctl, or of the command it follows"},
    OptionDoc{"--version", "", "print the version"},
};

// Type and length are spelled out because an empty list leaves nothing to deduce them from.
// Commands without options of their own refer to this one; the global options are not repeated per
// command.
constexpr std::array<OptionDoc, 0> kNoOptions{};
// The inner OptionDoc braces let the compiler deduce an array of one element, as in the other
// single-option tables below.
constexpr std::array kDefaultsOptions{
    OptionDoc{"--lighting", "", "reset the profile's lighting record too"}};
// This option is why 'key set' accepts zero arguments although its form names KEY and ACTION: the
// pairs can come from the JSON instead. A file made from profile 2 goes back to profile 2, but
// with --profile 1 it goes to profile 1.
constexpr std::array kKeySetOptions{
    OptionDoc{"--from", "FILE|-",
              "take the keys and actions from the JSON that 'keys --json' prints (\"-\": standard "
              "input); its profile unless --profile is given"}};
// RunRepair asks for the flag by this exact spelling, so the two strings must match.
constexpr std::array kRepairOptions{
    OptionDoc{"--discard", "", "forget the interrupted write instead of finishing it"}};
// With --all no NAME is needed, which is why 'macro export' has a minimum of 0 arguments: in
// 'macro export --all macros.json' the one argument left is the file, while 'macro export Greeting
// g.json' uses both.
constexpr std::array kMacroExportOptions{OptionDoc{"--all", "", "export every macro, as a list"}};
// --updater is listed as an option, yet the command cannot run without it. The entry's counts
// cover positional arguments only, 0 of them here, so RunUpdate itself refuses a missing PATH with
// kExitUsage.
constexpr std::array kUpdateOptions{
    OptionDoc{"--updater", "PATH", "the updater program (an executable file)"},
    OptionDoc{"--backup", "FILE", "back the keyboard up to FILE first; a failed backup stops"},
    OptionDoc{"--yes", "", "do not ask; needed when standard input is not a terminal"},
};

// The adjacent literals join into one text with a single line break, between KEY and ACTION; the
// space at the end of a piece keeps words apart, so keep it when rewrapping. The names and ranges
// are written out by hand: the mouse words repeat the button table of 'names mouse', and 1..11 has
// to agree with kFunctionKeyCount, up to which 'names functions' counts. As an example of the last
// form, macro:Greeting*3 names the macro Greeting with 3 cycles.
constexpr std::string_view kKeyNames =
    "KEY: a key's name as 'keys' prints it, G1..G9 and 'G1 (bank B)'..'G9 (bank B)', a Linux "
    "name (evdev KEY_A, KEY_LEFTMETA; xkb Escape, Return, Super_L, Prior; short Esc, Super, Win, "
    "PgUp, Del), or a key id (0x01e); letter case is ignored ('vardexctl names keys' lists them)\n"
    "ACTION: default, disabled, stop-macro, key:KEY, mouse:left|right|middle|wheel-up|wheel-down, "
    "media:NAME ('vardexctl names media'), function:1..11 ('vardexctl names functions'), "
    "macro:NAME[*CYCLES]";

// Each entry gives, in order: name, argument form, least and greatest number of arguments,
// summary, details, its own options, notes on the arguments, examples and sample JSON. A greatest
// count of -1 sets no upper limit. Counts leave out the command words, so 'macro show' with 1
// means one NAME after both words, and app-profile allows 4 for add, APP, PROFILE and TITLE. Form
// and counts are separate, so change them together; RunNames, RunRestore and RunShow read their
// first argument unchecked and rely on a minimum of 1. Raw strings spare the samples from escaped
// quotes.
constexpr std::array kCommands{
    CommandDoc{
        "devices", "", 0, 0, "list the supported keyboard interfaces found",
        "One line per interface: its path, vendor:product and usage page:usage. An "
        "interface this user may not open is marked, and the command then exits 4.",
        kNoOptions, "", "vardexctl devices",
        R"({"devices":[{"path":"...","vid":"320f","pid":"5000","usage_page":"ff1c","usage":"0092","permission":true}]})"},
    CommandDoc{
        "info", "", 0, 0, "model, key count, active profile, macro capacity, effects",
        "The effects are those the keyboard's firmware lists, with their names.", kNoOptions, "",
        "vardexctl info",
        R"({"vid":"320f","pid":"5000","keys":128,"active_profile":0,"macro_capacity":4096,"effects":[{"number":1,"name":"Wave"}]})"},
    CommandDoc{"profile", "[N]", 0, 1, "print the active profile, or make profile N (0..2) active",
               "", kNoOptions, "", "vardexctl profile 2", R"({"active_profile":2})"},
    CommandDoc{
        "lighting", "", 0, 0, "print the three lighting records",
        "Every field of each profile's record; the effect with its name.", kNoOptions, "",
        "vardexctl lighting",
        R"({"profiles":[{"effect":1,"brightness":4,"speed":2,"direction":0,"multicolour":255,"colour":"#ffffff","rate":0,"option":0,"multicolour2":0,"trigger":0,"colour2":"#000000","colour2multi":0,"colour3":"#000000","colour3multi":0},...]})"},
    CommandDoc{"lighting set", "FIELD=VALUE...", 1, -1,
               "change fields of the lighting record of --profile, in one write",
               "Every argument is checked before the keyboard is asked anything. An effect the "
               "connected keyboard does not list is refused with the list it has.",
               kNoOptions,
               "FIELD: effect (a number or a name of 'vardexctl names effects'), brightness 0..5, "
               "speed 0..5, direction 0 or 255, multicolour 0..255, colour #rrggbb, rate 0..3, "
               "option 0..3, multicolour2 0..1, trigger 0..1, colour2 #rrggbb, colour2multi "
               "0..255, colour3 #rrggbb, colour3multi 0..255",
               "vardexctl lighting set --profile 1 effect=breathing colour=#ff8000", ""},
    CommandDoc{"rate", "N", 1, 1, "write report-rate code N (0..3) of --profile", "", kNoOptions,
               "", "vardexctl rate 3 --profile 2", ""},
    CommandDoc{"keycolour", "INDEX #rrggbb", 2, 2,
               "light one key (colour index 0..169) of --profile", "", kNoOptions, "",
               "vardexctl keycolour 37 '#ff0000'", ""},
    CommandDoc{"check", "FILE|-", 1, 1, "check a profile file's format",
               "Prints \"valid\"; an invalid file is named on stderr with the reason and exits 3. "
               "\"-\" reads standard input.",
               kNoOptions, "", "vardexctl check backup.zpr",
               R"({"file":"backup.zpr","valid":false,"error":"..."})"},
    CommandDoc{
        "show", "FILE|-", 1, 1, "the records and macros of a profile file",
        "Each record that is not all zero, with its key and action named as 'keys' names "
        "them, then the macros. \"-\" reads standard input.",
        kNoOptions, "", "vardexctl show backup.zpr",
        R"({"records":[{"profile":0,"row":30,"key":"A","kind":"SingleKey","action":"B","set":"key:B","extra":0,"value":48,"text":null}],"macros":[{"id":1,"name":"m","cycles":1,"steps":[[30,1,50]]}]})"},
    CommandDoc{"backup", "FILE|-", 1, 1,
               "save the keyboard's key maps and macros as a profile file",
               "\"-\" writes the file to standard output.", kNoOptions, "",
               "vardexctl backup mine.zpr", R"({"written":"mine.zpr"})"},
    CommandDoc{"restore", "FILE|-", 1, 1, "send a profile file to the keyboard (all profiles)",
               "The file is checked first; an invalid file writes nothing and exits 3. \"-\" "
               "reads standard input.",
               kNoOptions, "", "vardexctl restore mine.zpr", R"({"restored":"mine.zpr"})"},
    CommandDoc{"defaults", "", 0, 0, "reset the key assignments of --profile",
               "Without --profile, the keyboard's active profile.", kDefaultsOptions, "",
               "vardexctl defaults --profile 1 --lighting", R"({"profile":1,"lighting":true})"},
    CommandDoc{
        "keys", "[FILE|-]", 0, 1, "what every key of --profile does",
        "For each key: its name, id, the kind of its assignment, the action as the tray "
        "utility's tooltip names it, and the ACTION that 'key set' takes to give it back "
        "(SET). The JSON goes to FILE when given (written whole or not at all; \"-\": "
        "standard output) and is what 'key set --from' reads.",
        kNoOptions, "", "vardexctl keys --json > keys.json",
        R"({"profile":0,"keys":[{"key":"A","id":"0x01e","kind":"SingleKey","action":"B","set":"key:B"}]})"},
    CommandDoc{"key set", "KEY ACTION [KEY ACTION...]", 0, -1,
               "change keys of --profile, all in one write",
               "The keyboard's key maps and macros are read, the keys changed as the key editor "
               "changes them, the profile cache saved and the macro area and key map written. "
               "Every name is checked before anything is sent; an unknown key name is answered "
               "with the three nearest names.",
               kKeySetOptions, kKeyNames,
               "vardexctl key set \"Caps Lock\" key:Ctrl KEY_F12 media:Mute\n"
               "vardexctl keys --json | vardexctl key set --from -",
               R"({"profile":0,"changed":[{"key":"Caps Lock","set":"key:Ctrl"}]})"},
    CommandDoc{"macro list", "", 0, 0, "the keyboard's macros: id, name, cycles and steps", "",
               kNoOptions, "", "vardexctl macro list",
               R"({"macros":[{"id":1,"name":"m","cycles":1,"stepCount":2}]})"},
    CommandDoc{
        "macro show", "NAME", 1, 1, "the steps of one macro",
        "With --json in the form 'macro export' writes.", kNoOptions, "",
        "vardexctl macro show Greeting",
        R"({"name":"Greeting","cycles":1,"steps":[{"key":"H","action":"press","delay":50}]})"},
    CommandDoc{
        "macro export", "NAME [FILE|-]", 0, 2, "macros as JSON for 'macro import'",
        "One macro, or with --all every one as a list, to standard output or to FILE "
        "(written whole or not at all).",
        kMacroExportOptions, "", "vardexctl macro export --all macros.json",
        R"([{"name":"Greeting","cycles":1,"steps":[{"key":"H","action":"press","delay":50}]}])"},
    CommandDoc{"macro import", "FILE|-", 1, 1, "add or replace macros from a JSON file",
               "A macro with the name of one the keyboard holds replaces it in place. The whole "
               "file is checked before the keyboard is asked anything. \"-\" reads standard "
               "input.",
               kNoOptions, "", "vardexctl macro export --all - | vardexctl macro import -",
               R"({"imported":[{"name":"Greeting","steps":2}]})"},
    CommandDoc{"macro delete", "NAME", 1, 1,
               "delete a macro; keys that played it return to default", "", kNoOptions, "",
               "vardexctl macro delete Greeting", R"({"deleted":"Greeting","keys_reset":1})"},
    CommandDoc{"repair", "", 0, 0, "finish a configuration write that was interrupted",
               "A write of several parts (the macro area and key maps of 'key set', the macro "
               "commands, 'defaults', 'restore' or the tray utility's Apply) that was cut short "
               "by a removal or a refused frame is kept in a journal beside the profile cache, "
               "and every command says so on stderr while it is there. repair sends every part "
               "of it again, so the keyboard holds what that write meant; 'key set', the macro "
               "changes and 'defaults' refuse until it is finished or discarded. Without a "
               "pending write it says so and exits 0.",
               kRepairOptions, "", "vardexctl repair\nvardexctl repair --discard",
               R"({"pending":true,"finished":true,"profiles":[0,1,2]})"},
    CommandDoc{"update", "", 0, 0, "hand the keyboard to a firmware updater program",
               "PATH must be an executable file and the installation's Package folder must exist "
               "before anything is sent; then the keyboard is backed up when asked, put into its "
               "boot loader and PATH started in the Package folder. The keyboard leaves and waits "
               "for the updater; it is not usable until the update ends, so the command asks first "
               "on a terminal and needs --yes otherwise.",
               kUpdateOptions, "", "vardexctl update --updater ./updater --backup before.zpr --yes",
               R"({"updater":"./updater","folder":"/usr/share/vardex-tolmar/Package"})"},
    CommandDoc{
        "names", "KIND", 1, 1, "every name a kind of argument accepts, with its value",
        "keys: every key with its id, our name and its Linux names. media: the 18 "
        "multimedia keys. functions: the 11 keyboard functions and what each does. "
        "effects: the lighting effects of the connected keyboard. mouse: the mouse "
        "actions.",
        kNoOptions, "KIND: keys, media, functions, effects, mouse", "vardexctl names media",
        R"({"media":[{"value":0,"name":"Media Player","evdev":"KEY_MEDIA","usage":"0x0183"}]})"},
    CommandDoc{
        "app-profile", "list|on|off|fallback P|add APP PROFILE [TITLE]|remove N|move N D", 1, 4,
        "the application profiles: which on-board profile follows which application",
        "Edits the rules file of the tray utility's application profiles "
        "($XDG_CONFIG_HOME/vardex-tolmar/app-profiles.ini) and asks a running tray "
        "utility to read it again. list prints the switch, the fallback and the rules in "
        "order; on and off turn the feature on or off; fallback sets the profile used when "
        "no rule matches (1, 2, 3, or keep to leave the keyboard as it is); add appends a "
        "rule for an application id (X11 WM_CLASS or Wayland app_id, any letter case) with "
        "an optional window-title part; remove takes a rule number or an application; "
        "move takes a rule number and up, down or a new number.",
        kNoOptions, "PROFILE: 1, 2 or 3\nD: up, down or a rule number",
        "vardexctl app-profile add firefox 2\nvardexctl app-profile on",
        R"({"enabled":true,"fallback":"keep","rules":[{"application":"firefox","profile":2}]})"},
    CommandDoc{"help", "[COMMAND [SUB-COMMAND]]", 0, 2,
               "print the help of vardexctl or of a command", "", kNoOptions, "",
               "vardexctl help key set", ""},
};

}  // namespace

// The array converts to a span that carries its own length, so callers need not know how many
// entries there are. Nothing is copied, and the entries are read-only.
std::span<const ExitCodeDoc> ExitCodeDocs() { return kExitCodes; }
std::span<const OptionDoc> GlobalOptions() { return kGlobalOptions; }
// The entries come in the order they stand in kCommands, so moving one there also moves it for
// whoever walks this span.
std::span<const CommandDoc> CommandDocs() { return kCommands; }

// Needs the full name with one space between two words and the same letter case: "key set" finds
// its entry, while "key", "Key set" and an empty name give nullptr. Callers must test for null
// before using the result, which points into kCommands and is not theirs to free.
const CommandDoc* FindCommandDoc(std::string_view name) {
  // The loop variable has to stay a reference: the address returned below would otherwise be that
  // of a copy that ends with the loop.
  for (const CommandDoc& doc : kCommands) {
    if (doc.name == name) return &doc;
  }
  return nullptr;
}

// These two words have no entry of their own, only two-word ones such as 'key set' and 'macro
// list', so FindCommandDoc gives nullptr for them alone. "lighting" is left out because it is a
// command by itself besides starting 'lighting set'. The list is kept by hand: a new group in
// kCommands must be added here too.
bool IsCommandGroup(std::string_view word) { return word == "key" || word == "macro"; }

}  // namespace vardex::ctl
