// The face every printed report is set in, and what it can print.
#pragma once

#include <QFont>
#include <optional>
#include <string>

#include "report/report_layer.h"

// Light Arial (Liberation Sans stands in) with the line height as its cell
// height. Characters it lacks come from an installed face that has them
// (WenQuanYi Zen Hei for Chinese, Japanese and Korean).
QFont ReportFont(int lineHeight);

// The first character of UTF-8 text that a report cannot print: a control
// character, or one that no installed face draws. Needs a Qt application.
std::optional<char32_t> FirstUnprintableCharacter(const std::string& utf8);
