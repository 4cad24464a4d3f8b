// A dialog's control by its id, failing the test where it has none.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>

#include "widgets/ctrl_id.h"

namespace kt43x::test {

template <typename W = QWidget>
W* ctrl(QWidget& dialog, int id) {
    W* w = ui::findCtrl<W>(&dialog, id);
    EXPECT_NE(w, nullptr) << "no control " << id;
    return w;
}

}  // namespace kt43x::test
