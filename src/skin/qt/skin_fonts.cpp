/*
 * Loads the DejaVu files once per process and builds fonts from the resulting family, so the face
 * a caller names does not affect the font it gets.
 */
#include "skin/qt/skin_fonts.h"

#include <QDir>
#include <QFontDatabase>

#include <algorithm>

namespace vardex::skin {

QString EnsureSkinFonts() {
  static const QString kFamily = [] {
    const QDir dir(QString::fromLatin1(kDejaVuFolder));
    QString loaded;
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
      // A file that fails to load yields no families and is passed over. The bold file supplies
      // the name only when the regular one gave none.
      const int id = QFontDatabase::addApplicationFont(dir.filePath(QString::fromLatin1(file)));
      const QStringList families = QFontDatabase::applicationFontFamilies(id);
      if (loaded.isEmpty() && !families.isEmpty()) loaded = families.front();
    }
    return loaded.isEmpty() ? QStringLiteral("DejaVu Sans") : loaded;
  }();
  return kFamily;
}

QString SkinFontFamily(const QString& /*face*/) {
  // Every face of the skin is a sans face; one family keeps the windows consistent.
  return EnsureSkinFonts();
}

QFont SkinFont(const QString& face, qreal points, int weight) {
  QFont font(SkinFontFamily(face));
  // Qt needs a point size above zero, so 0 or less becomes 8.
  font.setPointSizeF(points > 0 ? points : 8.0);
  font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
  font.setStyleStrategy(QFont::PreferAntialias);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

}  // namespace vardex::skin
