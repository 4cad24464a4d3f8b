/*
 * Shows one cell of the lamp picture and switches cells on request or when a flash ends. Flash and
 * the timer slot change the cell through Set, which keeps the accessible description and the
 * repaint in step with it.
 */
#include "lamp_ctrl.h"

#include <QBitmap>
#include <QPainter>

#include "accessible_roles.h"
#include "resources/pictures.h"

namespace {

constexpr int kLampPicture = 135;

// Magenta is the lamp picture's see-through colour.
QPixmap lampPicture() {
    QPixmap picture = kt43xBitmap(kLampPicture);
    // paintEvent fills no background, so what lies beneath the lamp shows through the masked
    // pixels.
    picture.setMask(picture.createMaskFromColor(QColor(255, 0, 255)));
    return picture;
}

}  // namespace

CLampCtrl::CLampCtrl(QWidget* parent) : QWidget(parent), m_Picture(lampPicture()) {
    ui::InstallAccessibleRoles();
    m_FlashTimer.setSingleShot(true);
    connect(&m_FlashTimer, &QTimer::timeout, this, &CLampCtrl::onFlashTimer);
    setAccessibleDescription(lamp::StateName(m_nStateColumn));
}

void CLampCtrl::Set(int colourRow, int stateColumn, int shapeOffset) {
    m_nColourRow = colourRow;
    m_nStateColumn = stateColumn;
    m_nShapeOffset = shapeOffset;
    setAccessibleDescription(lamp::StateName(m_nStateColumn));
    update();
}

void CLampCtrl::Flash(int milliseconds) {
    // Starting the timer again restarts a running flash.
    Set(m_nColourRow, lamp::kLit, m_nShapeOffset);
    m_bFlashing = true;
    m_FlashTimer.start(milliseconds);
}

void CLampCtrl::SetLabel(const QString& label) { setAccessibleName(label); }

void CLampCtrl::onFlashTimer() {
    // Matters when the slot is called directly; after a timeout the single-shot timer has already
    // ended.
    m_FlashTimer.stop();
    // The flash ends dark whatever state came before it, but a colour or shape set meanwhile is
    // kept.
    Set(m_nColourRow, lamp::kDark, m_nShapeOffset);
    m_bFlashing = false;
}

void CLampCtrl::paintEvent(QPaintEvent*) {
    const lamp::Point at = lamp::LampOrigin(width(), height());
    const lamp::Point cell = lamp::SourceCell(m_nColourRow, m_nStateColumn, m_nShapeOffset);
    QPainter painter(this);
    painter.drawPixmap(at.x, at.y, m_Picture, cell.x, cell.y, lamp::kCell, lamp::kCell);
}
