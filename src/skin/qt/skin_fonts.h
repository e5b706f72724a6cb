#pragma once
// Fonts of the skinned windows. The faces the skin asks for ("Arial Unicode MS",
// "Tahoma Unicode MS", "Verdana Unicode MS", ...) are not found on Linux; every face maps to the
// DejaVu Sans files loaded from a known folder, so text looks the same whatever fontconfig
// prefers. Sizes and weights are kept.
#include <QFont>
#include <QString>

namespace vardex::skin {

// Folder of the DejaVu font files (Debian package fonts-dejavu-core).
inline constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

// Loads DejaVu Sans (regular and bold) into the application's font database once, and returns
// its family name; falls back to "DejaVu Sans" as fontconfig knows it when the files are missing.
// Needs a QGuiApplication.
QString EnsureSkinFonts();

// The installed family that stands in for `face`.
QString SkinFontFamily(const QString& face);

// A font of `face` at `points` with a weight on the 1..1000 scale (400 normal, 700 bold).
QFont SkinFont(const QString& face, qreal points, int weight = 400);

}  // namespace vardex::skin
