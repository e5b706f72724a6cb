// vardex-skingen OUTPUT_DIR [--stamp FILE]
// Writes the Vardex skin (INI files, pictures, masks, lighting panel bitmaps and the factory user
// colour template) into OUTPUT_DIR. The output depends only on this program and the DejaVu font
// files, so every run writes the same bytes.
#include "skingen.h"
#include "tray_art.h"

#include "skin/core/skin_catalogue.h"
#include "skin/qt/skin_fonts.h"

#include <QFile>
#include <QGuiApplication>
#include <QSet>

#include <cstdio>

namespace vs = vardex::skin;
namespace sg = vardex::skingen;

namespace {

// Opened without the Text flag, so line ends are written as they are on each platform. A short
// write counts as failure.
bool WriteText(const QString& path, const std::string& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(text.data(), static_cast<qint64>(text.size())) ==
         static_cast<qint64>(text.size());
}

// The length is passed along because a string_view need not end in a null character.
QString FileName(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Background, mask, INI and every picture of every set of one window.
bool WriteWindow(const QDir& out, vs::WindowId id, const sg::WindowArt& art,
                 const std::string& title) {
  const vs::WindowSkinSpec& spec = vs::WindowSkin(id);
  bool ok = WriteText(out.filePath(FileName(spec.iniFile)), sg::SkinIniText(art, title));
  // The first two screen entries must be the background and the mask, in that order, since they
  // are taken by index. Here and below, the write stands to the left of "&& ok", so a failure does
  // not skip the files after it.
  ok = sg::WriteJpeg(sg::RenderBackground(art),
                     out.filePath(QString::fromStdString(art.screen[0].second))) &&
       ok;
  ok = sg::WriteBmp(sg::RenderMask(art),
                    out.filePath(QString::fromStdString(art.screen[1].second))) &&
       ok;
  QSet<QString> written;
  for (int set = 0; set < static_cast<int>(spec.sets.size()); ++set) {
    for (int variant = 0; variant < 4; ++variant) {
      const QString name = FileName(
          spec.sets[static_cast<std::size_t>(set)].files[static_cast<std::size_t>(variant)]);
      // Sets may name the same picture. The first set that names it decides how it is drawn, and
      // later ones are skipped.
      if (written.contains(name)) continue;
      written.insert(name);
      ok = sg::WriteJpeg(sg::RenderStatePicture(art, variant, set), out.filePath(name)) && ok;
    }
  }
  return ok;
}

bool WriteMainExtras(const QDir& out, const sg::WindowArt& art) {
  // Variants 4 and 5 lie beyond the four that each set lists, and give the two mark pictures.
  bool ok =
      sg::WriteJpeg(sg::RenderStatePicture(art, 4), out.filePath(FileName(vs::kMarkOffPicture)));
  ok = sg::WriteJpeg(sg::RenderStatePicture(art, 5), out.filePath(FileName(vs::kMarkOnPicture))) &&
       ok;
  ok = sg::WriteJpeg(sg::ArrowSprite(), out.filePath(FileName(vs::kArrowSprite))) && ok;
  ok = WriteText(out.filePath(FileName(vs::kUserColourTemplate)), sg::UserColourTemplate()) && ok;
  ok = sg::WriteIconPictures(out) && ok;
  return sg::WritePanelBitmaps(out) && ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Must be set before the application object is built, because Qt picks its platform plugin
  // there. With it the tool runs without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fputs("usage: vardex-skingen OUTPUT_DIR [--stamp FILE]\n", stderr);
    return 2;
  }
  QDir out(args[1]);
  // Creates missing parent directories too, and succeeds when the directory is already there.
  if (!out.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "vardex-skingen: cannot create %s\n", qPrintable(args[1]));
    return 1;
  }
  // Stands after the application object, which Qt's font handling needs, and before the first
  // picture is drawn.
  vs::EnsureSkinFonts();
  const sg::WindowArt main = sg::MainWindowArt();
  bool ok = WriteWindow(out, vs::WindowId::Main, main, "main window");
  ok = WriteMainExtras(out, main) && ok;
  ok = WriteWindow(out, vs::WindowId::Composite, sg::KeyEditorArt(), "key editor") && ok;
  ok = WriteWindow(out, vs::WindowId::Profile, sg::ProfileDialogArt(), "profile list") && ok;
  ok = WriteWindow(out, vs::WindowId::Update, sg::UpdateDialogArt(), "update dialog") && ok;
  ok = WriteWindow(out, vs::WindowId::AppProfiles, sg::AppProfilesDialogArt(),
                   "application profiles") &&
       ok;
  // Checked only after all windows were tried, so one run writes as much as it can. Exit code 1
  // means a failed write or directory, 2 a missing argument.
  if (!ok) {
    std::fprintf(stderr, "vardex-skingen: could not write every file into %s\n",
                 qPrintable(args[1]));
    return 1;
  }
  const qsizetype stampAt = args.indexOf(QStringLiteral("--stamp"));
  // Reached only when the whole skin was written, so a failed run leaves the stamp untouched.
  // indexOf gives -1 when the option is absent, and an option without a file name after it is
  // ignored.
  if (stampAt > 0 && stampAt + 1 < args.size()) WriteText(args[stampAt + 1], "skin generated\n");
  return 0;
}
