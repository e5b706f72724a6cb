// The lighting panel's bitmaps: switches, direction and option buttons, busy frames, slider
// levels and colour swatches.
#include "skingen.h"

#include "skin/core/skin_catalogue.h"

#include <QConicalGradient>

namespace vardex::skingen {
namespace {

const QColor kPanelBack(0x14, 0x16, 0x1a);

QImage canvas(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kPanelBack);
    return image;
}

QImage switchPicture(bool on, bool rainbow) {
    QImage image = canvas(50, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(2, 3, 46, 18);
    QBrush fill = on ? QBrush(colours::kAccentDeep) : QBrush(QColor(0x2a, 0x2d, 0x33));
    if (on && rainbow) {
        QLinearGradient g(track.topLeft(), track.topRight());
        const QColor hues[] = {Qt::red, QColor(255, 160, 0), Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta};
        for (int i = 0; i < 7; ++i) g.setColorAt(i / 6.0, hues[i]);
        fill = g;
    }
    p.setPen(QPen(on ? colours::kAccent : colours::kEdge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(track, 9, 9);
    const QRectF knob(on ? 31 : 3, 4, 16, 16);
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1));
    p.setBrush(on ? QColor(0xff, 0xff, 0xff) : QColor(0x8a, 0x90, 0x99));
    p.drawEllipse(knob);
    return image;
}

QImage buttonPicture(bool selected, const std::function<void(QPainter&, const QRectF&, const QColor&)>& glyph) {
    QImage image = canvas(28, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintPlate(p, QRectF(1, 1, 26, 22), Icon::None, QString(), selected ? Face::Lit : Face::Normal, 4);
    glyph(p, QRectF(7, 5, 14, 14), selected ? QColor(0x05, 0x1c, 0x22) : colours::kLegend);
    return image;
}

std::function<void(QPainter&, const QRectF&, const QColor&)> iconGlyph(Icon icon) {
    return [icon](QPainter& p, const QRectF& r, const QColor& c) { paintIcon(p, r, icon, c); };
}

std::function<void(QPainter&, const QRectF&, const QColor&)> arrowGlyph(int degrees) {
    return [degrees](QPainter& p, const QRectF& r, const QColor& c) {
        p.save();
        p.translate(r.center());
        p.rotate(degrees);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(-5, -6), QPointF(6, 0), QPointF(-5, 6)}));
        p.restore();
    };
}

std::function<void(QPainter&, const QRectF&, const QColor&)> dotsGlyph(bool inward) {
    return [inward](QPainter& p, const QRectF& r, const QColor& c) {
        p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
        const QPointF m = r.center();
        for (int i = 0; i < 4; ++i) {
            const qreal sx = i % 2 ? 1 : -1;
            const qreal sy = i / 2 ? 1 : -1;
            const QPointF outer = m + QPointF(sx * 6, sy * 6);
            const QPointF inner = m + QPointF(sx * 2, sy * 2);
            p.drawLine(inward ? outer : inner, inward ? inner : outer);
        }
        p.setBrush(c);
        p.drawEllipse(m, 1.5, 1.5);
    };
}

QImage chipPicture(const QColor& colour, bool chosen) {
    QImage image = canvas(28, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(chosen ? QColor(0xff, 0xff, 0xff) : colours::kEdge, chosen ? 2 : 1));
    p.setBrush(chosen ? colour : colour.darker(170));
    p.drawRoundedRect(QRectF(3, 3, 22, 18), 4, 4);
    if (chosen) paintIcon(p, QRectF(8, 6, 12, 12), Icon::Check, QColor(0x10, 0x10, 0x10));
    return image;
}

QImage busyFrame(int frame) {
    QImage image = canvas(120, 12);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 10; ++i) {
        const int distance = (frame - i + 10) % 10;
        QColor c = colours::kAccent;
        c.setAlpha(distance == 0 ? 255 : distance < 3 ? 150 - 50 * distance : 30);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(2 + i * 11.8, 2, 9, 8), 2, 2);
    }
    return image;
}

QImage sliderLevel(int level) {
    QImage image = canvas(200, 22);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(8, 8, 184, 6);
    p.setPen(QPen(colours::kEdge, 1));
    p.setBrush(QColor(0x0b, 0x0c, 0x0e));
    p.drawRoundedRect(track, 3, 3);
    const qreal x = track.left() + track.width() * level / (skin::kSliderLevels - 1);
    QLinearGradient g(track.topLeft(), track.topRight());
    g.setColorAt(0, colours::kAccentDeep);
    g.setColorAt(1, colours::kAccent);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(track.left(), track.top(), x - track.left(), track.height()), 3, 3);
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1));
    p.setBrush(QColor(0xf0, 0xf4, 0xf8));
    p.drawEllipse(QPointF(x, 11), 7, 7);
    return image;
}

QImage swatch(int n) {
    static const QColor colours[8] = {Qt::red, QColor(255, 128, 0), Qt::yellow, Qt::green,
                                      Qt::cyan, Qt::blue, Qt::magenta, Qt::white};
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(colours[n]);
    QPainter p(&image);
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.drawRect(0, 0, 19, 19);
    return image;
}

}  // namespace

bool writePanelBitmaps(const QDir& out) {
    std::vector<std::pair<QString, QImage>> files = {
        {"dengup.bmp", switchPicture(false, false)}, {"dengdown.bmp", switchPicture(true, false)},
        {"sjsup.bmp", switchPicture(false, true)}, {"sjsdown.bmp", switchPicture(true, true)},
        {"leftup.bmp", buttonPicture(false, arrowGlyph(180))}, {"leftdown.bmp", buttonPicture(true, arrowGlyph(180))},
        {"rightup.bmp", buttonPicture(false, arrowGlyph(0))}, {"rightdown.bmp", buttonPicture(true, arrowGlyph(0))},
        {"upup.bmp", buttonPicture(false, arrowGlyph(-90))}, {"updown.bmp", buttonPicture(true, arrowGlyph(-90))},
        {"downup.bmp", buttonPicture(false, arrowGlyph(90))}, {"downdown.bmp", buttonPicture(true, arrowGlyph(90))},
        {"julong.bmp", buttonPicture(false, dotsGlyph(true))}, {"julongdown.bmp", buttonPicture(true, dotsGlyph(true))},
        {"kuosan.bmp", buttonPicture(false, dotsGlyph(false))}, {"kuosandown.bmp", buttonPicture(true, dotsGlyph(false))},
        {"hong.bmp", chipPicture(QColor(255, 40, 40), false)}, {"hongok.bmp", chipPicture(QColor(255, 40, 40), true)},
        {"huang.bmp", chipPicture(QColor(255, 220, 0), false)}, {"huangok.bmp", chipPicture(QColor(255, 220, 0), true)},
        {"lv.bmp", chipPicture(QColor(40, 230, 80), false)}, {"lvok.bmp", chipPicture(QColor(40, 230, 80), true)},
        {"lan.bmp", chipPicture(QColor(40, 110, 255), false)}, {"lanok.bmp", chipPicture(QColor(40, 110, 255), true)},
        {"user1up.bmp", buttonPicture(false, iconGlyph(Icon::Eraser))},
        {"user1down.bmp", buttonPicture(true, iconGlyph(Icon::Eraser))},
        {"user2up.bmp", buttonPicture(false, iconGlyph(Icon::Check))},
        {"user2down.bmp", buttonPicture(true, iconGlyph(Icon::Check))},
    };
    for (int i = 1; i <= skin::kBusyFrames; ++i) files.push_back({QStringLiteral("jdt%1.bmp").arg(i), busyFrame(i - 1)});
    for (int i = 0; i < skin::kSliderLevels; ++i) files.push_back({QStringLiteral("%1.bmp").arg(i), sliderLevel(i)});
    for (int i = 1; i <= skin::kSwatches; ++i) files.push_back({QStringLiteral("Color%1.bmp").arg(i), swatch(i - 1)});
    bool ok = true;
    for (const auto& [name, image] : files) ok = writeBmp(image, out.filePath(name)) && ok;
    return ok;
}

}  // namespace vardex::skingen
