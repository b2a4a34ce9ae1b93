#pragma once
// Running a peer program from a benchmark, and making photograph-like
// sample files.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// Runs `program` with `arguments`, draining its output until it exits;
// true when it ran and exited with status 0.
inline bool runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return false;
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(100))
        process.readAll();
    process.readAll();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A photograph-like picture: smooth gradients with fine noise, so that the
// JPEG is about as large as a camera's. Pictures of different seeds differ
// in their noise.
inline QImage photoLikeImage(int width, int height, quint32 seed = 42)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = int(random.bounded(24u));
            line[x] = qRgb((x * 255 / width + noise) & 0xFF, (y * 255 / height + noise) & 0xFF,
                           ((x + y) * 255 / (width + height) + 2 * noise) & 0xFF);
        }
    }
    return image;
}

// `image` as a JPEG of quality 90.
inline QByteArray jpegBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}
