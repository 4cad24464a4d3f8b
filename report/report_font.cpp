#include "report_font.h"

#include <QFontMetrics>
#include <QList>
#include <QString>

#include "widgets/device_font.h"

QFont ReportFont(int lineHeight) { return DeviceFont("Arial", lineHeight, QFont::Light); }

std::optional<char32_t> FirstUnprintableCharacter(const std::string& utf8) {
    // The metrics of a font that may merge answer for its fallback faces too.
    const QFontMetrics metrics(ReportFont(100));
    for (const char32_t c : QString::fromStdString(utf8).toUcs4()) {
        if (QChar::category(c) == QChar::Other_Control || !metrics.inFontUcs4(c)) return c;
    }
    return std::nullopt;
}
