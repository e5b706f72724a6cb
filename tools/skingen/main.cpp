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

bool writeText(const QString& path, const std::string& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
}

QString fileName(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Background, mask, INI and every picture of every set of one window.
bool writeWindow(const QDir& out, vs::WindowId id, const sg::WindowArt& art, const std::string& title) {
    const vs::WindowSkinSpec& spec = vs::windowSkin(id);
    bool ok = writeText(out.filePath(fileName(spec.iniFile)), sg::skinIniText(art, title));
    ok = sg::writeJpeg(sg::renderBackground(art), out.filePath(QString::fromStdString(art.screen[0].second))) && ok;
    ok = sg::writeBmp(sg::renderMask(art), out.filePath(QString::fromStdString(art.screen[1].second))) && ok;
    QSet<QString> written;
    for (int set = 0; set < static_cast<int>(spec.sets.size()); ++set) {
        for (int variant = 0; variant < 4; ++variant) {
            const QString name = fileName(spec.sets[static_cast<std::size_t>(set)].files[static_cast<std::size_t>(variant)]);
            if (written.contains(name)) continue;
            written.insert(name);
            ok = sg::writeJpeg(sg::renderStatePicture(art, variant, set), out.filePath(name)) && ok;
        }
    }
    return ok;
}

bool writeMainExtras(const QDir& out, const sg::WindowArt& art) {
    bool ok = sg::writeJpeg(sg::renderStatePicture(art, 4), out.filePath(fileName(vs::kMarkOffPicture)));
    ok = sg::writeJpeg(sg::renderStatePicture(art, 5), out.filePath(fileName(vs::kMarkOnPicture))) && ok;
    ok = sg::writeJpeg(sg::arrowSprite(), out.filePath(fileName(vs::kArrowSprite))) && ok;
    ok = writeText(out.filePath(fileName(vs::kUserColourTemplate)), sg::userColourTemplate()) && ok;
    ok = sg::WriteIconPictures(out) && ok;
    return sg::writePanelBitmaps(out) && ok;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fputs("usage: vardex-skingen OUTPUT_DIR [--stamp FILE]\n", stderr);
        return 2;
    }
    QDir out(args[1]);
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "vardex-skingen: cannot create %s\n", qPrintable(args[1]));
        return 1;
    }
    vs::ensureSkinFonts();
    const sg::WindowArt main = sg::mainWindowArt();
    bool ok = writeWindow(out, vs::WindowId::Main, main, "main window");
    ok = writeMainExtras(out, main) && ok;
    ok = writeWindow(out, vs::WindowId::Composite, sg::keyEditorArt(), "key editor") && ok;
    ok = writeWindow(out, vs::WindowId::Profile, sg::profileDialogArt(), "profile list") && ok;
    ok = writeWindow(out, vs::WindowId::Update, sg::updateDialogArt(), "update dialog") && ok;
    if (!ok) {
        std::fprintf(stderr, "vardex-skingen: could not write every file into %s\n", qPrintable(args[1]));
        return 1;
    }
    const qsizetype stampAt = args.indexOf(QStringLiteral("--stamp"));
    if (stampAt > 0 && stampAt + 1 < args.size()) writeText(args[stampAt + 1], "skin generated\n");
    return 0;
}
