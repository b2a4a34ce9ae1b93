#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

namespace vantrel {

// The round magnifier of the grid's loupe: a frameless top-level window
// above the grid's window, centred on the pointer, that never takes input.
// It shows an image square 4 times its diameter, shifted by the render
// state's offset, under a faint tint and a white ring.
class GridLoupeWidget : public QWidget {
    Q_OBJECT

public:
    // What one render shows: the centre in global coordinates, the
    // diameter, the image and the shift of the image square (points).
    struct RenderState {
        QPointF center;
        double diameter = 0;
        QImage image;
        QSizeF imageOffset;
    };

    // The image square is this many times the loupe's diameter.
    static constexpr double zoomLevel = 4.0;

    explicit GridLoupeWidget(QWidget* parent);

    // Moves, sizes and redraws the loupe for `state`, and shows it.
    void render(const RenderState& state);
    // Hides the loupe and lets go of its image.
    void clear();

    const QImage& image() const { return image_; }
    // The image square in the loupe's own coordinates.
    QRectF imageSquare() const { return imageSquare_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    QRectF imageSquare_;
};

} // namespace vantrel
