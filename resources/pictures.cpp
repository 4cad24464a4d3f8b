#include "pictures.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <array>

namespace {

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kMagenta = 0xFFFF00FF;
constexpr QRgb kNoKey = 0;

constexpr std::array kIconIds{128, 138, 140,  141,  142,  144,  170,  171,  172,
                              173, 174, 1055, 1056, 1057, 1059, 1060, 1061, 1063};
constexpr std::array kIconSizes{16, 24, 32, 48, 64};

struct BitmapEntry {
    int id;
    int width, height;
    QRgb key;
};

constexpr BitmapEntry kBitmaps[] = {
    {135, 48, 128, kMagenta},  // the lamp grid, a real bitmap
    {136, 36, 14, kNoKey},    {145, 300, 64, kNoKey}, {151, 48, 48, kNoKey}, {153, 48, 32, kNoKey},
    {154, 32, 48, kNoKey},    {155, 48, 48, kNoKey},  {156, 48, 48, kNoKey}, {157, 32, 48, kNoKey},
    {158, 32, 48, kNoKey},    {163, 48, 48, kNoKey},  {166, 64, 40, kNoKey}, {180, 32, 32, kNoKey},
    {181, 32, 32, kNoKey},    {183, 31, 35, kRed},    {184, 31, 35, kRed},   {186, 24, 32, kNoKey},
    {187, 24, 32, kNoKey},    {188, 24, 32, kNoKey},  {189, 24, 32, kNoKey}, {191, 30, 11, kRed},
    {192, 28, 35, kRed},
};

constexpr auto kBitmapIds = [] {
    std::array<int, std::size(kBitmaps)> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = kBitmaps[i].id;
    return ids;
}();

QImage renderSvg(const QString& path, QSize size) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// Puts the drawing on its key colour with hard edges, so that the key stays
// exact and a caller can replace it pixel for pixel.
QImage onKey(const QImage& drawing, QRgb key) {
    QImage image = drawing.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qAlpha(line[x]) >= 128 ? (line[x] | 0xFF000000) : key;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

QIcon kt43xIcon(int id) {
    if (std::find(kIconIds.begin(), kIconIds.end(), id) == kIconIds.end()) return {};
    const QString path = QString(":/pictures/icons/icon_%1.svg").arg(id);
    QIcon icon;
    for (int size : kIconSizes) {
        const QImage image = renderSvg(path, {size, size});
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QPixmap kt43xBitmap(int id) {
    const auto* entry = std::find_if(std::begin(kBitmaps), std::end(kBitmaps),
                                     [id](const BitmapEntry& e) { return e.id == id; });
    if (entry == std::end(kBitmaps)) return {};
    const QString png = QString(":/pictures/bitmaps/bitmap_%1.png").arg(id);
    if (QFile::exists(png)) return QPixmap(png);
    const QImage drawing =
        renderSvg(QString(":/pictures/bitmaps/bitmap_%1.svg").arg(id), {entry->width, entry->height});
    if (drawing.isNull()) return {};
    return QPixmap::fromImage(entry->key == kNoKey ? drawing : onKey(drawing, entry->key));
}

std::span<const int> kt43xIconIds() { return kIconIds; }
std::span<const int> kt43xBitmapIds() { return kBitmapIds; }
