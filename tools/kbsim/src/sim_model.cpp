/*
 * Converts a keyboard model to and from its vendor:product text in lowercase hex; parsing ignores
 * case, compares with the formatted text of two known models and otherwise returns nullopt.
 */
#include "kbsim/sim_model.h"

#include <cctype>
#include <cstdio>

namespace vardex::kbsim {

std::optional<SimModel> ParseModel(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const SimModel& model : {kSimModel126, kSimModel128}) {
    if (lower == FormatModel(model)) return model;
  }
  return std::nullopt;
}

std::string FormatModel(const SimModel& model) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", model.vendorId, model.productId);
  return text;
}

}  // namespace vardex::kbsim
