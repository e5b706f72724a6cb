// The key editor, the profile list and the update dialog.
#include "skingen.h"

#include <algorithm>

namespace vardex::skingen {
namespace {

// Picture sets of the key editor, in catalogue order.
enum Page { kKeyPage = 0, kMacroPage = 1, kMacroOnly = 2, kMediaPage = 3, kFunctionPage = 4 };

// The fourth slot is Disabled, where the other dialogs' lists use Pressed or Hover, and the last
// two fall back to Normal. Tab can still replace a face depending on the page.
constexpr Faces kPageFaces{Face::Normal,   Face::Hover,  Face::Pressed,
                           Face::Disabled, Face::Normal, Face::Normal};

// Goes clockwise from the left edge. `cut` shapes the top-right and bottom-left corners, while the
// other two are always cut by 12. For 620 by 468 and a cut of 28, the top edge runs from x 12 to
// 592 and the right edge from y 28 to 456.
QPainterPath Chamfered(QSize size, int cut) {
  const int w = size.width();
  const int h = size.height();
  QPainterPath path;
  path.moveTo(0, 12);
  path.lineTo(12, 0);
  path.lineTo(w - cut, 0);
  path.lineTo(w, cut);
  path.lineTo(w, h - 12);
  path.lineTo(w - 12, h);
  path.lineTo(cut, h);
  path.lineTo(0, h - cut);
  path.closeSubpath();
  return path;
}

void PaintTitle(QPainter& p, const QRectF& r, Icon icon) {
  // A square with 6 pixels above and below: a title strip 36 high gives a 24-pixel icon.
  QRectF box(r.left() + 4, r.top() + 6, r.height() - 12, r.height() - 12);
  PaintIcon(p, box, icon, colours::kAccent);
  QLinearGradient accent(r.left(), 0, r.right(), 0);
  accent.setColorAt(0, colours::kAccent);
  // The same colour as kAccent but fully transparent, so the underline fades out to the right
  // without changing hue.
  accent.setColorAt(1, QColor(0x1f, 0xd2, 0xe6, 0));
  p.fillRect(QRectF(r.left(), r.bottom() - 2, r.width(), 2), accent);
}

// The caption stays empty, so the icon is centred, and Icon::None gives a blank plate. The icon is
// captured by value because the painter runs after this function has returned.
ElementPainter Plate(Icon icon) {
  return
      [icon](QPainter& p, const QRectF& r, Face f, int) { PaintPlate(p, r, icon, QString(), f); };
}

// A button that exists on some pages only; the other pages' pictures show the page body there.
ElementPainter OnPages(std::initializer_list<int> pages, ElementPainter paint) {
  // The array behind an initializer_list does not outlive the caller's expression, so the page
  // numbers are copied before the lambda keeps them.
  const std::vector<int> shown(pages);
  return [shown, paint](QPainter& p, const QRectF& r, Face f, int set) {
    if (std::find(shown.begin(), shown.end(), set) != shown.end()) paint(p, r, f, set);
  };
}

ElementPainter RecordPlate() {
  return [](QPainter& p, const QRectF& r, Face f, int) {
    PaintPlate(p, r, Icon::None, QString(), f);
    // Drawn apart from PaintPlate to sit at the left instead of the centre, so it does not move
    // down with the pressed plate. The empty colour is harmless because PaintIcon gives Record its
    // own red.
    PaintIcon(p, QRectF(r.left() + 6, r.center().y() - 5, 10, 10), Icon::Record, QColor());
  };
}

// Reads the size and outline from `art`, so both must be set before it runs. The key editor does
// not use it, since its title icon changes with the page.
void PaintBackdrop(QPainter& p, const WindowArt& art, Icon titleIcon) {
  PaintWindowBackdrop(p, art.outline, QRectF(QPointF(0, 0), QSizeF(art.size)));
  PaintTitle(p, QRectF(16, 8, art.size.width() - 32, 36), titleIcon);
}

// ---- key editor ----------------------------------------------------------------------------

void PaintGhostIcon(QPainter& p, const QRectF& r, Icon icon) {
  // Alpha 22 of 255 leaves a faint watermark on the page.
  PaintIcon(p, r, icon, QColor(255, 255, 255, 22));
}

// Only the panel follows `r`. The wells and ghost icons are in window coordinates and repeat
// rectangles from AddEditorPlainControls, such as FUNC_KEY_INPUT at 40, 176; moving a control
// means moving its well here too.
void PaintPageBody(QPainter& p, const QRectF& r, int set) {
  PaintPanel(p, r, 10);
  switch (set) {
    case kKeyPage:
      PaintWell(p, QRectF(40, 176, 300, 28));
      PaintGhostIcon(p, QRectF(430, 230, 150, 150), Icon::Keyboard);
      break;
    case kMacroPage:
    case kMacroOnly:
      PaintWell(p, QRectF(36, 126, 200, 200));
      PaintWell(p, QRectF(252, 126, 240, 200));
      PaintWell(p, QRectF(540, 366, 44, 24));
      break;
    case kMediaPage:
      PaintWell(p, QRectF(36, 140, 300, 26));
      PaintGhostIcon(p, QRectF(400, 200, 170, 170), Icon::Media);
      break;
    // Takes the function page and any set number not listed above.
    default:
      PaintWell(p, QRectF(36, 140, 300, 26));
      PaintGhostIcon(p, QRectF(400, 200, 170, 170), Icon::Gear);
      break;
  }
}

ElementPainter Tab(int page) {
  return [page](QPainter& p, const QRectF& r, Face f, int set) {
    // The macro tab counts as the current one in both macro sets.
    const bool own = set == page || (page == kMacroPage && set == kMacroOnly);
    // In the macro-only set the other tabs cannot be chosen, so they must not react to the mouse.
    const bool locked = set == kMacroOnly && page != kMacroPage;
    Face shown = f;
    // Disabled is left alone, so the current tab can still be drawn as unavailable.
    if (own && (f == Face::Normal || f == Face::Hover)) shown = Face::Pressed;
    // For example, the key tab under the mouse in the macro-only set goes from Hover to Normal,
    // while in the macro set it keeps Hover.
    if (locked && f != Face::Disabled) shown = Face::Normal;
    PaintTab(p, r, shown);
  };
}

// The title and the page body are added before the buttons that lie on the body. Where OnPages
// skips a button nothing is drawn, so the body must already be there to show through.
void AddEditorControls(WindowArt& art) {
  const auto add = [&art](const char* key, QRect r, ElementPainter paint,
                          Faces faces = kPageFaces) {
    art.elements.push_back({key, r, std::move(paint), faces});
  };
  add(
      "CONTROL_TITLE", QRect(16, 8, 260, 36),
      [](QPainter& p, const QRectF& r, Face, int set) {
        PaintTitle(p, r, set == kMacroOnly || set == kMacroPage ? Icon::Macro : Icon::Keyboard);
      },
      kStaticFaces);
  // The painter ignores its face and varies only with the set, hence the static faces.
  add(
      "CONTROL_MASK", QRect(16, 92, 588, 318),
      [](QPainter& p, const QRectF& r, Face, int set) { PaintPageBody(p, r, set); }, kStaticFaces);
  // The four tabs are 144 wide with gaps of 4, running from x 16 to 604 like the body, and their
  // bottom at 54 + 38 = 92 meets its top edge.
  add("CONTROL_KEY", QRect(16, 54, 144, 38), Tab(kKeyPage));
  add("CONTROL_MACRO", QRect(164, 54, 144, 38), Tab(kMacroPage));
  add("CONTROL_MEDIA", QRect(312, 54, 144, 38), Tab(kMediaPage));
  add("CONTROL_FUNCTION", QRect(460, 54, 144, 38), Tab(kFunctionPage));
  // These two wrappers limit a painter to the key page or to both macro sets.
  const auto keyOnly = [](ElementPainter paint) { return OnPages({kKeyPage}, std::move(paint)); };
  const auto macroOnly = [](ElementPainter paint) {
    return OnPages({kMacroPage, kMacroOnly}, std::move(paint));
  };
  add("CONTROL_OSK", QRect(352, 176, 40, 28), keyOnly(Plate(Icon::Keyboard)));
  add("CONTROL_CLEAR", QRect(400, 176, 40, 28), keyOnly(Plate(Icon::Eraser)));
  add("FUNC_MACRO_ADD", QRect(36, 334, 96, 28), macroOnly(Plate(Icon::Plus)));
  add("FUNC_MACRO_DELETE", QRect(140, 334, 96, 28), macroOnly(Plate(Icon::Minus)));
  add("FUNC_MACRO_RECORD", QRect(500, 126, 84, 30), macroOnly(RecordPlate()));
  add("FUNC_MACRO_UP_TOP", QRect(500, 162, 84, 26), macroOnly(Plate(Icon::None)));
  add("FUNC_MACRO_UP", QRect(500, 192, 84, 26), macroOnly(Plate(Icon::None)));
  add("FUNC_MACRO_DOWN", QRect(500, 222, 84, 26), macroOnly(Plate(Icon::None)));
  add("FUNC_MACRO_DOWN_BOTTOM", QRect(500, 252, 84, 26), macroOnly(Plate(Icon::None)));
  add("FUNC_MACRO_DELETE2", QRect(500, 286, 84, 26), macroOnly(Plate(Icon::None)));
  add("FUNC_MACRO_CLEAR", QRect(500, 316, 84, 26), macroOnly(Plate(Icon::None)));
  // Not wrapped, so both buttons are drawn in every set. They start at y 420, below the body,
  // which ends at 410.
  add("CONTROL_OK", QRect(404, 420, 96, 32), Plate(Icon::None));
  add("CONTROL_CANCEL", QRect(508, 420, 96, 32), Plate(Icon::None));
}

void AddEditorPlainControls(WindowArt& art) {
  // Replaces the whole list. Rectangles overlap freely because they serve different pages: the
  // media and function selectors even share one, and PaintPageBody draws the same well for both.
  art.plain = {
      {"KEY_SETTING", QRect(284, 6, 320, 44)},  // two lines beside the title
      {"TISHI_SINGLE_STATIC", QRect(36, 106, 548, 22)},
      {"FUNC_KEY_RADIO_KB", QRect(40, 146, 20, 20)},
      {"FUNC_KEY_RADIO_KB_STATIC", QRect(66, 146, 240, 20)},
      {"FUNC_KEY_INPUT", QRect(40, 176, 300, 28)},
      {"FUNC_KEY_RADIO_MOU", QRect(40, 226, 20, 20)},
      {"FUNC_KEY_RADIO_MOU_STATIC", QRect(66, 226, 240, 20)},
      {"MARCO_NAME_SETTING", QRect(36, 102, 200, 20)},
      {"FUNC_MACRO_LIST", QRect(36, 126, 200, 200)},
      {"FUNC_MACRO_LIST2", QRect(252, 126, 240, 200)},
      {"FUNC_MACRO_RECORD_DELAY", QRect(252, 368, 20, 20)},
      {"FUNC_MACRO_RECORD_DELAY2", QRect(276, 368, 126, 20)},
      {"FUNC_MACRO_CYCLES_PROMPT", QRect(404, 368, 132, 20)},
      {"FUNC_MACRO_CYCLES", QRect(540, 366, 44, 24)},
      {"MEDIA_SETTING_TISHI", QRect(36, 106, 548, 22)},
      {"FUNC_MEDIA_SELECT", QRect(36, 140, 300, 26)},
      {"FUNCTION_KEY_SETTING_TISHI", QRect(36, 106, 548, 22)},
      {"FUNC_FUNCTION_SELECT", QRect(36, 140, 300, 26)},
  };
}

}  // namespace

WindowArt KeyEditorArt() {
  WindowArt art;
  art.size = QSize(620, 468);
  art.outline = Chamfered(art.size, 28);
  art.screen = {{"Main", "composite_back.jpg"}, {"Mask", "composite_mask.bmp"}};
  // The backdrop runs after this function has returned, so it keeps copies of the outline and
  // size, not a reference to the local `art`.
  const QPainterPath shape = art.outline;
  const QSize size = art.size;
  art.backdrop = [shape, size](QPainter& p, int) {
    PaintWindowBackdrop(p, shape, QRectF(QPointF(0, 0), QSizeF(size)));
  };
  AddEditorControls(art);
  AddEditorPlainControls(art);
  return art;
}

WindowArt ProfileDialogArt() {
  WindowArt art;
  art.size = QSize(472, 320);
  art.outline = Chamfered(art.size, 22);
  art.screen = {{"Main", "profile_back.jpg"}, {"Mask", "profile_mask.bmp"}};
  // The fourth slot repeats Pressed, so the buttons of this dialog have no greyed picture.
  const Faces faces{Face::Normal,  Face::Hover,  Face::Pressed,
                    Face::Pressed, Face::Normal, Face::Normal};
  art.elements = {
      {"FUNC_ADD", QRect(20, 268, 42, 32), Plate(Icon::Plus), faces},
      {"FUNC_LOAD", QRect(68, 268, 42, 32), Plate(Icon::Folder), faces},
      {"FUNC_DELETE", QRect(116, 268, 42, 32), Plate(Icon::Minus), faces},
      {"CONTROL2_APPLY", QRect(208, 268, 76, 32), Plate(Icon::Disk), faces},
      {"CONTROL_OK", QRect(292, 268, 76, 32), Plate(Icon::Check), faces},
      {"CONTROL_CANCEL", QRect(376, 268, 76, 32), Plate(Icon::Cross), faces},
  };
  art.plain = {{"PROGRAM_LIST", QRect(20, 58, 432, 196)}};
  // Copied after the size and outline are set and before the backdrop is assigned, so the lambda
  // owns what it needs and the copy does not contain the lambda itself.
  const WindowArt copy = art;
  art.backdrop = [copy](QPainter& p, int) {
    PaintBackdrop(p, copy, Icon::Profile);
    // The same rectangle as PROGRAM_LIST above; change the two together.
    PaintWell(p, QRectF(20, 58, 432, 196));
  };
  return art;
}

WindowArt UpdateDialogArt() {
  WindowArt art;
  art.size = QSize(440, 208);
  art.outline = Chamfered(art.size, 20);
  art.screen = {{"Main", "update_back.jpg"}, {"Mask", "update_mask.bmp"}};
  // Pressed is missing from this list, so a held button looks the same as a hovered one.
  const Faces faces{Face::Normal, Face::Hover,  Face::Hover,
                    Face::Hover,  Face::Normal, Face::Normal};
  art.elements = {
      {"CONTROL_OPENButton", QRect(378, 58, 42, 30), Plate(Icon::Folder), faces},
      {"CONTROL_BACKUPButton", QRect(20, 152, 120, 36), Plate(Icon::Disk), faces},
      {"CONTROL_UPButton", QRect(196, 152, 108, 36), Plate(Icon::Upload), faces},
      {"CONTROL_CUPButton", QRect(312, 152, 108, 36), Plate(Icon::Cross), faces},
  };
  art.plain = {{"CONTROL_UPStatic", QRect(20, 60, 350, 26)},
               {"CONTROL_UPCombox", QRect(20, 100, 400, 24)}};
  const WindowArt copy = art;
  art.backdrop = [copy](QPainter& p, int) {
    PaintBackdrop(p, copy, Icon::Upload);
    // Frames CONTROL_UPStatic and must keep its rectangle; the combo box below gets no well.
    PaintWell(p, QRectF(20, 60, 350, 26));
  };
  return art;
}

}  // namespace vardex::skingen

namespace vardex::skingen {

WindowArt AppProfilesDialogArt() {
  WindowArt art;
  art.size = QSize(520, 400);
  art.outline = Chamfered(art.size, 22);
  art.screen = {{"Main", "app_profiles_back.jpg"}, {"Mask", "app_profiles_mask.bmp"}};
  const Faces faces{Face::Normal,  Face::Hover,  Face::Pressed,
                    Face::Pressed, Face::Normal, Face::Normal};
  // The side buttons start at x 458, 6 pixels right of the list, which ends at 20 + 432 = 452. The
  // input row above the list uses the same gap of 6.
  art.elements = {
      {"FUNC_APP_ADD", QRect(458, 58, 42, 28), Plate(Icon::Plus), faces},
      {"FUNC_APP_UP", QRect(458, 130, 42, 28), Plate(Icon::Up), faces},
      {"FUNC_APP_DOWN", QRect(458, 164, 42, 28), Plate(Icon::Down), faces},
      {"FUNC_APP_REMOVE", QRect(458, 198, 42, 28), Plate(Icon::Minus), faces},
      {"CONTROL2_APPLY", QRect(340, 352, 76, 32), Plate(Icon::Check), faces},
      {"CONTROL_CANCEL", QRect(424, 352, 76, 32), Plate(Icon::Cross), faces},
  };
  art.plain = {{"APP_ID_INPUT", QRect(20, 58, 180, 26)},
               {"APP_TITLE_INPUT", QRect(206, 58, 150, 26)},
               {"APP_PROFILE_CHOICE", QRect(362, 58, 90, 26)},
               {"APP_RULE_LIST", QRect(20, 96, 432, 200)},
               {"APP_FALLBACK_PROMPT", QRect(20, 306, 250, 24)},
               {"APP_FALLBACK_CHOICE", QRect(276, 306, 176, 26)},
               {"APP_DESKTOP_NOTE", QRect(20, 338, 310, 52)}};
  const WindowArt copy = art;
  art.backdrop = [copy](QPainter& p, int) {
    PaintBackdrop(p, copy, Icon::Profile);
    // Of the plain controls here only APP_RULE_LIST has a well, and the rectangles must stay
    // equal.
    PaintWell(p, QRectF(20, 96, 432, 200));
  };
  return art;
}

}  // namespace vardex::skingen
