// Typing and key presses for the mission dialog tests, as a user would give them.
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

inline void typeText(QWidget* target, const QString& text) {
    for (const QChar ch : text)
        pressKey(target, ch.unicode() < 0x80 ? ch.toUpper().unicode() : 0, QString(ch));
}

}  // namespace kt43x::test
