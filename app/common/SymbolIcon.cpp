#include "app/common/SymbolIcon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace vantrel {

namespace {

// Symbols the table draws itself, where the theme has no single-colour
// icon of that shape (tinting a two-colour theme icon fills it solid).
enum class DrawnSymbol { none, heart, heartFill, xmark, checkmarkCircle, warningTriangle, warningTriangleFill };

struct SymbolThemeName {
    const char* symbol;
    const char* themeName;                 // empty: drawn
    DrawnSymbol drawn = DrawnSymbol::none; // also drawn when the theme lacks themeName
};

// Grouped by the area that uses them; append to your area's group.
constexpr SymbolThemeName symbolThemeNames[] = {
    // Sources and volumes
    {"folder", "folder"},
    {"sdcard", "media-flash"},
    {"externaldrive", "drive-harddisk"},
    {"externaldrive.badge.wifi", "network-server"},
    {"camera", "camera-photo"},
    {"plus", "list-add"},
    {"Icon-ApplePhotos", "folder-pictures"},
    {"Icon-FTP", "folder-remote"},
    {"Icon-NAS", "folder-network"},
    {"Icon-Folder", "folder"},
    // Browser
    {"photo.stack", "folder-pictures"},
    {"exclamationmark.triangle", "", DrawnSymbol::warningTriangle},
    {"exclamationmark.triangle.fill", "", DrawnSymbol::warningTriangleFill},
    {"externaldrive.badge.exclamationmark", "drive-harddisk"},
    {"square.and.arrow.down", "document-save"},
    {"photo.on.rectangle.angled", "image-x-generic"},
    {"checklist.unchecked", "edit-clear-all"},
    {"square.stack.3d.up.slash", "view-app-grid"},
    {"line.3.horizontal.decrease.circle", "edit-find"},
    {"xmark", "", DrawnSymbol::xmark},
    {"arrow.uturn.backward.circle.fill", "edit-undo"},
    {"info.circle.fill", "dialog-information"},
    // Grid cells and culling
    {"play.fill", "media-playback-start"},
    {"lock.fill", "object-locked"},
    {"heart", "love", DrawnSymbol::heart},
    {"heart.fill", "", DrawnSymbol::heartFill},
    {"flag", "flag"},
    {"flag.fill", "flag"},
    {"tag.fill", "tag"},
    {"shippingbox.fill", "package-x-generic"},
    {"crop", "transform-crop"},
    // Grid section headers
    {"chevron.down", "arrow-down"},
    {"chevron.right", "arrow-right"},
    {"chevron.up", "arrow-up"},
    {"checkmark.circle", "", DrawnSymbol::checkmarkCircle},
};

const SymbolThemeName* symbolTableEntry(QStringView symbol)
{
    for (const auto& entry : symbolThemeNames) {
        if (symbol == QLatin1String(entry.symbol))
            return &entry;
    }
    return nullptr;
}

// The drawn symbols on a 16 × 16 grid, in the window text colour like the
// theme's monochrome icons.
class DrawnSymbolIconEngine : public QIconEngine {
public:
    explicit DrawnSymbolIconEngine(DrawnSymbol symbol) : symbol_(symbol) {}

    QIconEngine* clone() const override { return new DrawnSymbolIconEngine(symbol_); }
    QString key() const override { return QStringLiteral("vantrel.drawnSymbol"); }
    bool isNull() override { return symbol_ == DrawnSymbol::none; }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QGuiApplication::palette();
        const QColor colour = mode == QIcon::Disabled ? palette.color(QPalette::Disabled, QPalette::WindowText)
                                                      : palette.color(QPalette::WindowText);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 16.0, rect.height() / 16.0);
        draw(*painter, colour);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(), pixmap.size()), mode, state);
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

private:
    void draw(QPainter& painter, const QColor& colour) const
    {
        QPen pen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        switch (symbol_) {
        case DrawnSymbol::heart:
        case DrawnSymbol::heartFill: {
            QPainterPath heart;
            heart.moveTo(8, 14);
            heart.cubicTo(6, 12, 1, 9, 1, 5.2);
            heart.cubicTo(1, 3.4, 2.4, 2, 4.2, 2);
            heart.cubicTo(6.6, 2, 7.6, 3.6, 8, 4.4);
            heart.cubicTo(8.4, 3.6, 9.4, 2, 11.8, 2);
            heart.cubicTo(13.6, 2, 15, 3.4, 15, 5.2);
            heart.cubicTo(15, 9, 10, 12, 8, 14);
            heart.closeSubpath();
            if (symbol_ == DrawnSymbol::heart) {
                pen.setWidthF(1.2);
                painter.strokePath(heart, pen);
            } else {
                painter.fillPath(heart, colour);
            }
            break;
        }
        case DrawnSymbol::xmark:
            pen.setWidthF(1.8);
            painter.setPen(pen);
            painter.drawLine(QPointF(4, 4), QPointF(12, 12));
            painter.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        case DrawnSymbol::checkmarkCircle:
            pen.setWidthF(1.3);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QPointF(8, 8), 6.6, 6.6);
            painter.drawPolyline(QPolygonF{QPointF(5.2, 8.2), QPointF(7.2, 10.2), QPointF(10.9, 5.9)});
            break;
        case DrawnSymbol::warningTriangle: {
            pen.setWidthF(1.3);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPolygon(QPolygonF{QPointF(8, 1.8), QPointF(14.9, 14), QPointF(1.1, 14)});
            pen.setWidthF(1.6);
            painter.setPen(pen);
            painter.drawLine(QPointF(8, 6), QPointF(8, 9.6));
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawEllipse(QPointF(8, 11.9), 0.95, 0.95);
            break;
        }
        case DrawnSymbol::warningTriangleFill: {
            // The mark is cut out of the filled triangle.
            QPainterPath triangle;
            triangle.setFillRule(Qt::OddEvenFill);
            triangle.addPolygon(QPolygonF{QPointF(8, 1), QPointF(15.5, 14.6), QPointF(0.5, 14.6)});
            triangle.closeSubpath();
            triangle.addRoundedRect(QRectF(7.15, 5.2, 1.7, 5.2), 0.85, 0.85);
            triangle.addEllipse(QPointF(8, 12.3), 1, 1);
            painter.fillPath(triangle, colour);
            break;
        }
        case DrawnSymbol::none:
            break;
        }
    }

    DrawnSymbol symbol_;
};

} // namespace

QString symbolThemeIconName(QStringView symbol)
{
    if (const SymbolThemeName* entry = symbolTableEntry(symbol))
        return QLatin1String(entry->themeName);
    return symbol.toString();
}

QIcon symbolIcon(QStringView symbol)
{
    if (symbol.isEmpty())
        return QIcon();
    const SymbolThemeName* entry = symbolTableEntry(symbol);
    if (!entry)
        return QIcon::fromTheme(symbol.toString());
    if (*entry->themeName != '\0') {
        const QString name = QLatin1String(entry->themeName);
        if (entry->drawn == DrawnSymbol::none || QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return QIcon(new DrawnSymbolIconEngine(entry->drawn));
}

void paintTintedSymbol(QPainter& painter, QStringView symbol, const QRectF& target, const QColor& tint)
{
    const QIcon icon = symbolIcon(symbol);
    if (icon.isNull() || target.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage image =
        icon.pixmap(target.size().toSize(), ratio).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    {
        QPainter tinter(&image);
        tinter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tinter.fillRect(image.rect(), tint);
    }
    painter.drawImage(target, image);
}

} // namespace vantrel
