/*
 * Checks the numbered pictures from both sides: the id lists the library reports must equal the
 * two lists here, and each listed number must load as a picture that is not blank. The same two
 * lists drive the loading tests, so adding or removing a picture means changing them too. The
 * remaining tests look at single pixels, because the key colours and the cells of the lamp grid
 * have to be exact.
 */
#include "resources/pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <vector>

namespace {

// Every picture the windows and pages name.
constexpr int kIcons[] = {128, 138, 140,  141,  142,  144,  170,  171,  172,
                          173, 174, 1055, 1056, 1057, 1059, 1060, 1061, 1063};
constexpr int kBitmaps[] = {135, 136, 145, 151, 153, 154, 155, 156, 157, 158, 163,
                            166, 180, 181, 183, 184, 186, 187, 188, 189, 191, 192};

// Blank means fully transparent. An opaque picture of one colour does not count as blank, while an
// image without pixels does, since the loops never run.
bool blank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return false;
    return true;
}

TEST(Pictures, ListsNameExactlyThesePictures) {
    // Sorting copies makes the order of the lists irrelevant, but a number listed twice still
    // fails the comparison.
    auto sorted = [](const auto& ids) {
        std::vector<int> v(std::begin(ids), std::end(ids));
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(kt43xIconIds()), sorted(kIcons));
    EXPECT_EQ(sorted(kt43xBitmapIds()), sorted(kBitmaps));
}

TEST(Pictures, EveryIconLoadsAtEachSize) {
    for (int id : kIcons) {
        const QIcon icon = kt43xIcon(id);
        ASSERT_FALSE(icon.isNull()) << id;
        for (int size : {16, 32, 48}) {
            const QImage image = icon.pixmap(size, size).toImage();
            // QIcon returns a stored pixmap smaller than asked rather than enlarge it, so this
            // fails for an icon that lacks a large enough picture.
            EXPECT_EQ(image.size(), QSize(size, size)) << id;
            EXPECT_FALSE(blank(image)) << id << " at " << size;
        }
    }
}

TEST(Pictures, EveryBitmapLoads) {
    for (int id : kBitmaps) {
        const QPixmap bitmap = kt43xBitmap(id);
        ASSERT_FALSE(bitmap.isNull()) << id;
        EXPECT_FALSE(blank(bitmap.toImage())) << id;
    }
}

TEST(Pictures, KeyedBitmapsHaveTheirSizeAndAnExactKeyBackground) {
    struct Case {
        int id;
        QSize size;
        QRgb key;
    };
    // The keys are opaque magenta and opaque red. A colour key works by exact comparison, so a
    // background even one shade off would stay visible.
    const Case cases[] = {
        {135, {48, 128}, 0xFFFF00FF},
        {183, {31, 35}, 0xFFFF0000},
        {184, {31, 35}, 0xFFFF0000},
        {191, {30, 11}, 0xFFFF0000},
        {192, {28, 35}, 0xFFFF0000},
    };
    for (const Case& c : cases) {
        const QImage image = kt43xBitmap(c.id).toImage();
        ASSERT_EQ(image.size(), c.size) << c.id;
        EXPECT_FALSE(image.hasAlphaChannel()) << c.id;
        EXPECT_EQ(image.pixel(0, 0), c.key) << c.id;
        EXPECT_EQ(image.pixel(c.size.width() - 1, c.size.height() - 1), c.key) << c.id;
    }
}

TEST(Pictures, UnknownNumbersGiveNothing) {
    for (int id : {0, 1, 139, 9999, -128}) {
        EXPECT_TRUE(kt43xIcon(id).isNull()) << id;
        EXPECT_TRUE(kt43xBitmap(id).isNull()) << id;
    }
    EXPECT_TRUE(kt43xBitmap(138).isNull());  // an icon's number
    EXPECT_TRUE(kt43xIcon(191).isNull());    // a bitmap's number
}

TEST(Pictures, LampGridHasEightRowsOfThreeLamps) {
    const QImage grid = kt43xBitmap(135).toImage();
    const QRgb magenta = 0xFFFF00FF;
    for (int row = 0; row < 8; ++row) {
        // Cells are 16 x 16 and x and y count from the cell's corner: column 2, row 1 at (8, 8)
        // reads pixel (40, 24).
        const auto at = [&](int column, int x, int y) {
            return QColor(grid.pixel(column * 16 + x, row * 16 + y));
        };
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(at(column, 0, 0).rgb(), magenta) << row << "," << column;
            EXPECT_NE(at(column, 8, 8).rgb(), magenta) << row << "," << column;
        }
        EXPECT_GT(at(0, 8, 8).value(), at(1, 8, 8).value() + 60) << "lit brighter than dark in row " << row;
        const QColor grey = at(2, 8, 8);
        EXPECT_EQ(grey.red(), grey.green()) << row;
        EXPECT_EQ(grey.green(), grey.blue()) << row;
    }
    // Round in the upper half, square in the lower: the square fills its side's middle.
    EXPECT_EQ(QColor(grid.pixel(1, 3)).rgb(), magenta);
    // Row 4 starts at 4 x 16 = 64, so this is the same spot in its cell as the pixel above, near
    // the left edge where a circle leaves the background showing.
    EXPECT_NE(QColor(grid.pixel(1, 64 + 3)).rgb(), magenta);
}

}  // namespace
