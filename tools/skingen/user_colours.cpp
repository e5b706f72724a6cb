// The factory user colour template: ten schemes painted key by key, in the user colour file
// format ([PRESENTMODE], [MODENAME], [Mode0]..[Mode9]; per key "r,g,b,f" where f marks the keys
// painted with the scheme's base colour "jcolor").
#include "keyboard_layout.h"
#include "skingen.h"

#include <QColor>

#include <cstdio>
#include <functional>

namespace vardex::skingen {
namespace {

struct KeyPlace {
  int index;
  double x;  // 0..1 across the keyboard
  double y;  // 0..1 down the keyboard
  std::string skinKey;
};

using Painter = std::function<QColor(const KeyPlace&)>;

// base and second go into the scheme's header lines, and base is also what each painted colour is
// compared with. The painters capture nothing and hold their own copies of these numbers, so a
// colour changed in one place has to be changed in the other.
struct Scheme {
  const char* name;
  QColor base;    // "jcolor"
  QColor second;  // "color"
  int tool;
  Painter paint;
};

// Caps with a negative colour index get no line in the file and are left out. Positions come from
// cap centres: a centre at (11.25, 4.05) units becomes x = 0.5 and y = (4.05 - 0.8) / 6.5 = 0.5.
std::vector<KeyPlace> KeyPlaces() {
  std::vector<KeyPlace> places;
  for (const KeyCapSpec& cap : KeyboardCaps()) {
    if (cap.colourIndex < 0) continue;
    const QPointF c = cap.units.center();
    places.push_back({cap.colourIndex, c.x() / 22.5, (c.y() - 0.8) / 6.5, cap.skinKey});
  }
  return places;
}

// Adding 0.5 before the cut rounds each channel to the nearest whole number: from 230 to 0 at t =
// 0.25 gives 172.5 + 0.5 = 173. t has to stay within 0..1, since fromRgb gives an invalid colour
// for a channel outside 0..255.
QColor Blend(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgb(int(a.red() + (b.red() - a.red()) * t + 0.5),
                         int(a.green() + (b.green() - a.green()) * t + 0.5),
                         int(a.blue() + (b.blue() - a.blue()) * t + 0.5));
}

bool InSet(const KeyPlace& k, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (k.skinKey == key) return true;
  }
  return false;
}

const QColor kDim(40, 40, 48);

std::vector<Scheme> Schemes() {
  return {
      {"Rainbow", QColor(255, 0, 0), QColor(0, 0, 255), 1,
       [](const KeyPlace& k) { return QColor::fromHsv(int(k.x * 300) % 360, 255, 255).toRgb(); }},
      {"WASD", QColor(255, 32, 32), kDim, 1,
       [](const KeyPlace& k) {
         return InSet(k, {"KEY_011", "KEY_01E", "KEY_01F", "KEY_020", "KEY_0C8", "KEY_0CB",
                          "KEY_0D0", "KEY_0CD"})
                    ? QColor(255, 32, 32)
                    : kDim;
       }},
      {"Ocean", QColor(0, 220, 255), QColor(0, 40, 200), 0,
       [](const KeyPlace& k) { return Blend(QColor(0, 220, 255), QColor(0, 40, 200), k.y); }},
      {"Sunset", QColor(255, 120, 0), QColor(200, 0, 160), 0,
       [](const KeyPlace& k) { return Blend(QColor(255, 120, 0), QColor(200, 0, 160), k.x); }},
      {"Forest", QColor(40, 255, 80), QColor(0, 90, 40), 0,
       [](const KeyPlace& k) { return Blend(QColor(40, 255, 80), QColor(0, 90, 40), k.y); }},
      {"Fire", QColor(255, 230, 0), QColor(255, 0, 0), 0,
       [](const KeyPlace& k) { return Blend(QColor(255, 230, 0), QColor(255, 0, 0), k.y); }},
      {"Ice", QColor(255, 255, 255), QColor(0, 200, 255), 1,
       [](const KeyPlace& k) {
         // The factor 5.99 makes six bands, 0..5, and keeps y = 1 in band 5 instead of opening a
         // seventh. Even bands are white: y = 0.5 gives 2.995, so band 2.
         return int(k.y * 5.99) % 2 == 0 ? QColor(255, 255, 255) : QColor(0, 200, 255);
       }},
      {"Navigation", QColor(0, 200, 255), QColor(20, 20, 24), 1,
       [](const KeyPlace& k) {
         // In cap units the centre must lie right of 15 and below 0.2 * 6.5 + 0.8 = 2.1.
         return k.x > 15.0 / 22.5 && k.y > 0.2 ? QColor(0, 200, 255) : QColor(20, 20, 24);
       }},
      {"Function row", QColor(255, 190, 0), QColor(255, 255, 255), 1,
       [](const KeyPlace& k) { return k.y < 0.1 ? QColor(255, 190, 0) : QColor(255, 255, 255); }},
      {"White", QColor(255, 255, 255), QColor(0, 0, 0), 1,
       [](const KeyPlace&) { return QColor(255, 255, 255); }},
  };
}

std::string ColourText(const QColor& c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d,%d,%d", c.red(), c.green(), c.blue());
  return buf;
}

}  // namespace

std::string UserColourTemplate() {
  const std::vector<Scheme> all = Schemes();
  std::vector<KeyPlace> places = KeyPlaces();
  // KeyPlaces follows the order of the caps; sorting once here gives every section ascending key
  // numbers.
  std::sort(places.begin(), places.end(),
            [](const KeyPlace& a, const KeyPlace& b) { return a.index < b.index; });
  std::string text = "[PRESENTMODE]\nmode=0\n\n[MODENAME]\n";
  for (std::size_t n = 0; n < all.size(); ++n) text += std::to_string(n) + "=" + all[n].name + "\n";
  for (std::size_t n = 0; n < all.size(); ++n) {
    const Scheme& s = all[n];
    text += "\n[Mode" + std::to_string(n) + "]\ntool=" + std::to_string(s.tool) +
            "\njcolor=" + ColourText(s.base) + "\ncolor=" + ColourText(s.second) + "\n";
    for (const KeyPlace& k : places) {
      const QColor c = s.paint(k);
      // QColor equality also compares the colour model, so Rainbow has to turn its HSV colours
      // into RGB before they get here. In Sunset, x = 0 gives 255,120,0 with mark 1, while x = 0.5
      // gives 228,60,80 with mark 0.
      text += std::to_string(k.index) + "=" + ColourText(c) + (c == s.base ? ",1\n" : ",0\n");
    }
  }
  return text;
}

}  // namespace vardex::skingen
