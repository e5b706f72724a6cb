// Vector icons of the skin, drawn in a square box.
#include "art_kit.h"

#include <QPainterPath>
#include <QPolygonF>

namespace vardex::skingen {
namespace {

QPointF at(const QRectF& r, qreal fx, qreal fy) {
    return {r.left() + r.width() * fx, r.top() + r.height() * fy};
}

void line(QPainter& p, const QRectF& r, qreal x1, qreal y1, qreal x2, qreal y2) {
    p.drawLine(at(r, x1, y1), at(r, x2, y2));
}

void chevron(QPainter& p, const QRectF& r, qreal y, bool up) {
    const qreal tip = up ? y - 0.22 : y + 0.22;
    p.drawPolyline(QPolygonF({at(r, 0.2, y), at(r, 0.5, tip), at(r, 0.8, y)}));
}

void bars(QPainter& p, const QRectF& r, int count, const QColor& colour) {
    for (int i = 0; i < 4; ++i) {
        const qreal h = 0.25 + 0.25 * i;
        QRectF bar(at(r, 0.08 + i * 0.23, 1.0 - h), at(r, 0.24 + i * 0.23, 1.0));
        QColor c = colour;
        if (i >= count) c.setAlpha(60);
        p.fillRect(bar, c);
    }
}

void paintArrowIcons(QPainter& p, const QRectF& r, Icon icon) {
    switch (icon) {
        case Icon::ToTop: line(p, r, 0.15, 0.15, 0.85, 0.15); chevron(p, r, 0.55, true); chevron(p, r, 0.85, true); break;
        case Icon::Up: chevron(p, r, 0.65, true); break;
        case Icon::Down: chevron(p, r, 0.35, false); break;
        case Icon::ToBottom: line(p, r, 0.15, 0.85, 0.85, 0.85); chevron(p, r, 0.15, false); chevron(p, r, 0.45, false); break;
        case Icon::Upload:
            line(p, r, 0.5, 0.1, 0.5, 0.7); chevron(p, r, 0.35, true);
            p.drawPolyline(QPolygonF({at(r, 0.1, 0.65), at(r, 0.1, 0.9), at(r, 0.9, 0.9), at(r, 0.9, 0.65)}));
            break;
        case Icon::Swap:
            line(p, r, 0.1, 0.3, 0.85, 0.3); p.drawPolyline(QPolygonF({at(r, 0.65, 0.1), at(r, 0.88, 0.3), at(r, 0.65, 0.5)}));
            line(p, r, 0.15, 0.7, 0.9, 0.7); p.drawPolyline(QPolygonF({at(r, 0.35, 0.5), at(r, 0.12, 0.7), at(r, 0.35, 0.9)}));
            break;
        default: break;
    }
}

}  // namespace

void paintIcon(QPainter& p, const QRectF& r, Icon icon, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, std::max(1.5, r.width() / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
        case Icon::None: break;
        case Icon::Menu: for (qreal y : {0.2, 0.5, 0.8}) line(p, r, 0.1, y, 0.9, y); break;
        case Icon::Minimize: line(p, r, 0.15, 0.75, 0.85, 0.75); break;
        case Icon::Close: case Icon::Cross: line(p, r, 0.18, 0.18, 0.82, 0.82); line(p, r, 0.82, 0.18, 0.18, 0.82); break;
        case Icon::Plus: line(p, r, 0.5, 0.12, 0.5, 0.88); line(p, r, 0.12, 0.5, 0.88, 0.5); break;
        case Icon::Minus: line(p, r, 0.12, 0.5, 0.88, 0.5); break;
        case Icon::Check: p.drawPolyline(QPolygonF({at(r, 0.12, 0.52), at(r, 0.4, 0.8), at(r, 0.9, 0.2)})); break;
        case Icon::Help:
            p.drawArc(QRectF(at(r, 0.25, 0.05), at(r, 0.75, 0.5)), 180 * 16, -230 * 16);
            line(p, r, 0.5, 0.5, 0.5, 0.65); p.drawPoint(at(r, 0.5, 0.88)); break;
        case Icon::Folder:
            p.drawPolygon(QPolygonF({at(r, 0.05, 0.2), at(r, 0.4, 0.2), at(r, 0.5, 0.32), at(r, 0.95, 0.32),
                                     at(r, 0.95, 0.85), at(r, 0.05, 0.85)})); break;
        case Icon::Disk:
            p.drawRect(QRectF(at(r, 0.1, 0.1), at(r, 0.9, 0.9)));
            p.drawRect(QRectF(at(r, 0.28, 0.1), at(r, 0.72, 0.38))); p.drawRect(QRectF(at(r, 0.25, 0.58), at(r, 0.75, 0.9))); break;
        case Icon::Keyboard:
            p.drawRoundedRect(QRectF(at(r, 0.02, 0.22), at(r, 0.98, 0.8)), 2, 2);
            for (qreal x : {0.2, 0.4, 0.6, 0.8}) p.drawPoint(at(r, x, 0.42));
            line(p, r, 0.28, 0.62, 0.72, 0.62); break;
        case Icon::Eraser:
            p.drawPolygon(QPolygonF({at(r, 0.1, 0.62), at(r, 0.55, 0.15), at(r, 0.9, 0.5), at(r, 0.5, 0.9), at(r, 0.3, 0.9)}));
            line(p, r, 0.32, 0.4, 0.68, 0.75); break;
        case Icon::Record:
            p.setBrush(QColor(0xff, 0x4d, 0x4d)); p.setPen(Qt::NoPen); p.drawEllipse(QRectF(at(r, 0.2, 0.2), at(r, 0.8, 0.8))); break;
        case Icon::Macro:
            p.drawRoundedRect(QRectF(at(r, 0.05, 0.15), at(r, 0.95, 0.85)), 2, 2);
            p.drawPolyline(QPolygonF({at(r, 0.22, 0.7), at(r, 0.22, 0.32), at(r, 0.5, 0.58), at(r, 0.78, 0.32), at(r, 0.78, 0.7)})); break;
        case Icon::Gear:
            p.drawEllipse(QRectF(at(r, 0.3, 0.3), at(r, 0.7, 0.7)));
            for (int i = 0; i < 8; ++i) {
                p.save(); p.translate(r.center()); p.rotate(45.0 * i);
                p.drawLine(QPointF(0, -r.height() * 0.28), QPointF(0, -r.height() * 0.45)); p.restore();
            } break;
        case Icon::Globe:
            p.drawEllipse(QRectF(at(r, 0.08, 0.08), at(r, 0.92, 0.92)));
            p.drawEllipse(QRectF(at(r, 0.32, 0.08), at(r, 0.68, 0.92))); line(p, r, 0.08, 0.5, 0.92, 0.5); break;
        case Icon::Chat:
            p.drawPolygon(QPolygonF({at(r, 0.08, 0.12), at(r, 0.92, 0.12), at(r, 0.92, 0.68), at(r, 0.45, 0.68),
                                     at(r, 0.22, 0.9), at(r, 0.25, 0.68), at(r, 0.08, 0.68)})); break;
        case Icon::Bird:
            p.drawPolyline(QPolygonF({at(r, 0.08, 0.7), at(r, 0.35, 0.8), at(r, 0.7, 0.65), at(r, 0.85, 0.3),
                                      at(r, 0.95, 0.22), at(r, 0.8, 0.2), at(r, 0.6, 0.35), at(r, 0.15, 0.25), at(r, 0.3, 0.55), at(r, 0.08, 0.7)})); break;
        case Icon::Reset:
            p.drawArc(QRectF(at(r, 0.12, 0.12), at(r, 0.88, 0.88)), 60 * 16, 280 * 16);
            p.drawPolyline(QPolygonF({at(r, 0.62, 0.04), at(r, 0.72, 0.2), at(r, 0.55, 0.3)})); break;
        case Icon::Profile:
            p.drawEllipse(QRectF(at(r, 0.32, 0.08), at(r, 0.68, 0.44)));
            p.drawArc(QRectF(at(r, 0.12, 0.52), at(r, 0.88, 1.2)), 0, 180 * 16); break;
        case Icon::Media:
            p.drawPolygon(QPolygonF({at(r, 0.08, 0.35), at(r, 0.28, 0.35), at(r, 0.5, 0.12), at(r, 0.5, 0.88),
                                     at(r, 0.28, 0.65), at(r, 0.08, 0.65)}));
            p.drawArc(QRectF(at(r, 0.45, 0.3), at(r, 0.75, 0.7)), -60 * 16, 120 * 16);
            p.drawArc(QRectF(at(r, 0.45, 0.12), at(r, 0.95, 0.88)), -60 * 16, 120 * 16);
            break;
        case Icon::Bars1: bars(p, r, 1, colour); break;
        case Icon::Bars2: bars(p, r, 2, colour); break;
        case Icon::Bars3: bars(p, r, 3, colour); break;
        case Icon::Bars4: bars(p, r, 4, colour); break;
        default: paintArrowIcons(p, r, icon); break;
    }
    p.restore();
}

}  // namespace vardex::skingen
