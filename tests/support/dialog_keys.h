// Typing and key presses for the dialog and page tests, as a user would give them.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kt43x::test {

inline void pressKey(QWidget* target, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// The key pressed and released that often, as on a knob.
inline void press(QWidget* target, int key, int times = 1) {
    for (int i = 0; i < times; ++i) pressKey(target, key);
}

inline void typeText(QWidget* target, const QString& text) {
    for (const QChar ch : text)
        pressKey(target, ch.unicode() < 0x80 ? ch.toUpper().unicode() : 0, QString(ch));
}

}  // namespace kt43x::test
