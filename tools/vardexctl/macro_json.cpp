/*
 * Reads macro files into ImportedMacro lists and writes stored macros back in the same form.
 * ParseMacroFile runs the JSON parser with a MacroFileEvents handler, whose callbacks keep a stack
 * of where in the file they are and fill the newest macro or step in place. A callback that
 * returns false stops the parser, and the first message it recorded becomes the file's error.
 * Structure and field types are settled here, while the values themselves go on unchecked.
 */
#include "macro_json.h"

#include <cstdint>
#include <limits>

#include "keys/text_encoding.h"

namespace vardex::ctl {
namespace {

namespace hm = hostmodel;
using session::ImportedMacro;
using session::ImportedStep;

// A value the parser handed over, reduced to what the file format distinguishes.
struct Scalar {
  // Other is the default, so OnScalar({}) stands for a value that fits no field: null, a boolean,
  // a fraction, or an object or list in the wrong place.
  enum class Type { Text, Integer, Other } type = Type::Other;
  std::string text;
  int64_t number = 0;
};

// One bit per field, so the fields seen in an object add up in one mask; zero is left for an
// unknown name.
enum Field : unsigned {
  kName = 1,
  kCycles = 2,
  kSteps = 4,
  kKey = 8,
  kAction = 16,
  kDelay = 32,
};

// The parser's events turned into macros, refusing at the first event the format does not allow.
class MacroFileEvents {
 public:
  using J = nlohmann::json;

  std::vector<ImportedMacro> macros;
  std::string error;

  // NOLINTBEGIN(readability-identifier-naming): the parser calls these by its SAX protocol's
  // names.
  bool null() { return OnScalar({}); }
  bool boolean(bool) { return OnScalar({}); }
  bool number_integer(J::number_integer_t value) {
    return OnScalar({Scalar::Type::Integer, {}, value});
  }
  bool number_unsigned(J::number_unsigned_t value) {
    // Larger values are held at the int64_t maximum: a plain cast would turn 2^64 - 1 into -1,
    // hiding from later range checks how large the number was.
    const auto max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return OnScalar({Scalar::Type::Integer, {}, static_cast<int64_t>(value > max ? max : value)});
  }
  bool number_float(J::number_float_t, const J::string_t&) { return OnScalar({}); }
  bool string(J::string_t& value) { return OnScalar({Scalar::Type::Text, value, 0}); }
  bool binary(J::binary_t&) { return OnScalar({}); }
  bool start_object(std::size_t) { return OnObject(); }
  bool end_object() { return EndObject(); }
  bool start_array(std::size_t) { return OnArray(); }
  bool end_array() {
    stack_.pop_back();
    return true;
  }
  bool key(J::string_t& name) { return OnKey(name); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without the tag.
    std::string text = ex.what();
    if (const size_t tag = text.find("] "); text.starts_with("[json.") && tag != text.npos) {
      text.erase(0, tag + 2);
    }
    return Fail("not JSON: " + text);
  }
  // NOLINTEND(readability-identifier-naming)

 private:
  // Top waits for the file's one value and End replaces it once that value has opened; the others
  // name the list or object being read.
  enum class Where { Top, End, List, Macro, Steps, Step };

  bool Fail(std::string message) {
    if (error.empty()) error = std::move(message);
    return false;
  }
  // "macro 2, step 7, " for messages about the value being read.
  std::string Place() const {
    std::string place;
    // Sizes serve as 1-based positions, because an element is appended before its state is pushed.
    // With two macros, the second having seven steps, an open step gives "macro 2, step 7: ".
    for (Where w : stack_) {
      if (w == Where::Macro) place += "macro " + std::to_string(macros.size());
      if (w == Where::Step) place += ", step " + std::to_string(macros.back().steps.size());
    }
    return place.empty() ? place : place + ": ";
  }
  bool FailAt(const std::string& message) { return Fail(Place() + message); }

  bool OnScalar(const Scalar& value) {
    const Where where = stack_.back();
    if (where != Where::Macro && where != Where::Step) return FailAt(Expected(where));
    return TakeField(value);
  }

  static std::string Expected(Where where) {
    switch (where) {
      case Where::Top:
      case Where::List: return "a macro must be a JSON object {\"name\":…,\"steps\":[…]}";
      case Where::Steps: return "a step must be a JSON object {\"key\":…,\"action\":…,\"delay\":…}";
      default: return "unexpected value";
    }
  }

  bool TakeField(const Scalar& value) {
    const std::string field = std::exchange(field_, {});
    const bool text = value.type == Scalar::Type::Text;
    const bool integer = value.type == Scalar::Type::Integer;
    if (stack_.back() == Where::Macro) {
      ImportedMacro& macro = macros.back();
      if (field == "name" && text) return Keep(macro.name, value.text);
      if (field == "cycles" && integer) return Keep(macro.cycles, value.number);
    } else {
      ImportedStep& step = macros.back().steps.back();
      if (field == "key" && text) return Keep(step.key, value.text);
      if (field == "action" && text) return Keep(step.action, value.text);
      if (field == "delay" && integer) return Keep(step.delay, value.number);
    }
    return FailAt(FieldType(field));
  }

  template <typename T, typename V>
  static bool Keep(T& to, const V& value) {
    to = value;
    return true;
  }

  static std::string FieldType(const std::string& field) {
    if (field == "steps") return "'steps' must be a list of steps";
    if (field == "cycles" || field == "delay") return "'" + field + "' must be a whole number";
    return "'" + field + "' must be text";
  }

  bool OnKey(const std::string& name) {
    const bool inMacro = stack_.back() == Where::Macro;
    const Field field = FieldOf(name, inMacro);
    if (field == Field{}) {
      return FailAt(
          "unknown field '" + name.substr(0, 40) + "' (a " +
          (inMacro ? "macro has name, cycles and steps" : "step has key, action and delay") + ")");
    }
    // Macros and steps need separate masks, since a macro's must outlast the steps read inside it.
    // After name and cycles it is 1 | 2 = 3, so a second name finds 3 & 1 set and is refused.
    unsigned& seen = inMacro ? macroFields_ : stepFields_;
    if (seen & field) return FailAt("field '" + name + "' given twice");
    seen |= field;
    field_ = name;
    return true;
  }

  static Field FieldOf(const std::string& name, bool inMacro) {
    if (inMacro) {
      if (name == "name") return kName;
      if (name == "cycles") return kCycles;
      if (name == "steps") return kSteps;
    } else {
      if (name == "key") return kKey;
      if (name == "action") return kAction;
      if (name == "delay") return kDelay;
    }
    return Field{};
  }

  bool OnObject() {
    const Where where = stack_.back();
    if (where == Where::Top || where == Where::List) {
      // A lone object is read as a list of one macro.
      if (where == Where::Top) stack_.back() = Where::End;
      // The count is tested before the element is added, so a full list does not grow.
      if (macros.size() == hm::kMacroLibraryMax) {
        return Fail("more than " + std::to_string(hm::kMacroLibraryMax) +
                    " macros; a library holds at most that many");
      }
      macros.emplace_back();
      macroFields_ = 0;
      stack_.push_back(Where::Macro);
      return true;
    }
    if (where == Where::Steps) {
      auto& steps = macros.back().steps;
      if (steps.size() == hm::kMacroMaxSteps) {
        return FailAt("more than " + std::to_string(hm::kMacroMaxSteps) + " steps");
      }
      steps.emplace_back();
      stepFields_ = 0;
      stack_.push_back(Where::Step);
      return true;
    }
    return OnScalar({});
  }

  bool OnArray() {
    const Where where = stack_.back();
    if (where == Where::Top) {
      stack_.back() = Where::End;
      stack_.push_back(Where::List);
      return true;
    }
    // A list given for another field falls through to OnScalar and ends in that field's type
    // message.
    if (where == Where::Macro && field_ == "steps") {
      field_.clear();
      stack_.push_back(Where::Steps);
      return true;
    }
    return OnScalar({});
  }

  bool EndObject() {
    if (stack_.back() == Where::Macro) {
      // cycles and delay are not asked for, so when absent they keep what ImportedMacro and
      // ImportedStep start with. An empty list still counts as steps: name and steps give 1 | 4 =
      // 5. The pop waits until after the checks so that messages can name the element.
      if (!(macroFields_ & kName)) return FailAt("'name' is missing");
      if (!(macroFields_ & kSteps)) return FailAt("'steps' is missing");
    } else {
      if (!(stepFields_ & kKey)) return FailAt("'key' is missing");
      if (!(stepFields_ & kAction)) return FailAt("'action' is missing");
    }
    stack_.pop_back();
    return true;
  }

  // The bottom entry is replaced, never popped, so back() always has an element.
  std::vector<Where> stack_{Where::Top};
  std::string field_;  // the field whose value comes next
  unsigned macroFields_ = 0;
  unsigned stepFields_ = 0;
};

}  // namespace

MacroFile ParseMacroFile(std::string_view text) {
  MacroFileEvents events;
  bool parsed = false;
  try {
    parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &events);
  } catch (const nlohmann::json::exception& ex) {
    events.error = std::string("not JSON: ") + ex.what();
  }
  MacroFile file;
  // Macros read before a failure are dropped. The fallback text matters because an empty error
  // means success to the caller.
  if (!parsed) {
    file.error = events.error.empty() ? "not a macro file" : events.error;
    return file;
  }
  file.macros = std::move(events.macros);
  return file;
}

Json MacroToJson(const hm::MacroRecord& macro, const session::KeyNames& names) {
  Json steps = Json::array();
  for (const hm::MacroAction& step : macro.steps) {
    // Pairs that begin with a string make the JSON library build an object here, not a list.
    steps.push_back({{"key", names.UniqueNameOf(step.key)},
                     {"action", step.IsPress() ? "press" : "release"},
                     {"delay", step.delay}});
  }
  return Json{{"name", keys::ToUtf8(macro.name)}, {"cycles", macro.cycles}, {"steps", steps}};
}

}  // namespace vardex::ctl
