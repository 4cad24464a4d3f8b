/*
 * Fills the box once, in the constructor: the version record is read first, its values go into
 * plain-text labels, and these are laid out in one grid with the icon, two links and the OK
 * button. No widget is kept in a member, since the dialog owns them as their parent. After that,
 * OK accepts the dialog, and a link that fails to open signals back here for a beep and a warning.
 */
#include "about_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "pages/common/prompter.h"
#include "program_folder.h"
#include "resources/pictures.h"
#include "version_record.h"
#include "widgets/ctrl_id.h"
#include "widgets/hyperlink.h"

namespace {

QLabel* text(int id, const std::string& value, QWidget* parent) {
    auto* label = ui::withCtrlId(new QLabel(QString::fromStdString(value), parent), id);
    // Without this a QLabel guesses the format, and a value that looks like markup would be
    // rendered instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString());  // the box has no caption text
    setAccessibleName("About");
    setWindowIcon(kt43xIcon(128));

    const auto record = kt43x::ReadVersionRecord(
        kt43x::ProgramFilePath(QDir::currentPath().toStdString(), installedProgramFile()));
    // Holds record by reference, so it must not outlive this constructor.
    auto value = [&record](std::string_view name) { return kt43x::VersionValue(record, name); };

    auto* icon = new QLabel(this);
    icon->setPixmap(kt43xIcon(128).pixmap(32, 32));
    icon->setAccessibleName("KT43x");

    auto* description = text(1103, value("FileDescription"), this);
    QFont bold = description->font();
    bold.setBold(true);
    description->setFont(bold);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(description);
    texts->addWidget(text(1105, value("CompanyName"), this));
    texts->addWidget(text(1104, value("LegalCopyright"), this));
    texts->addWidget(text(1106, "Version " + value("FileVersion"), this));
    // Both macros are filled in when this source file is compiled, so the label tells that moment.
    texts->addWidget(text(1107, QString::asprintf("%s , %s", __DATE__, __TIME__).toStdString(), this));
    texts->addSpacing(6);
    for (const auto& [id, address] :
         {std::pair{1000, KT43X_MAKER_URL}, std::pair{1001, KT43X_DOWNLOAD_URL}}) {
        auto* link = ui::withCtrlId(new CHyperLink(address, this), id);
        connect(link, &CHyperLink::openFailed, this, &CAboutDlg::OnLinkFailed);
        texts->addWidget(link);
    }

    auto* ok = ui::withCtrlId(new QPushButton("OK", this), 1);
    ok->setDefault(true);
    ok->setFocus();  // not the first link, which would show in its focus colour
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setHorizontalSpacing(14);
    layout->addWidget(icon, 0, 0, Qt::AlignTop);
    layout->addLayout(texts, 0, 1);
    layout->addWidget(ok, 0, 2, Qt::AlignTop);
    // The dialog keeps the size its layout asks for: longer version texts widen it, and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CAboutDlg::OnLinkFailed(const QString& message) {
    QApplication::beep();
    ui::prompter().message(this, message, QApplication::applicationDisplayName(), QMessageBox::Ok,
                           QMessageBox::Warning);
}
