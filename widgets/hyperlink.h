// A text that behaves like a link in a web page: underlined and coloured,
// with a hand cursor and the target as tooltip; a click or Space opens it.
// The link shows no window itself: a failed open is reported by openFailed.
#pragma once

#include <QLabel>

#include "hyperlink_rules.h"
#include "link_opener.h"

class CHyperLink : public QLabel {
    Q_OBJECT
public:
    // An empty target takes the text, an empty text the target.
    explicit CHyperLink(const QString& text, QWidget* parent = nullptr, const QString& target = {},
                        int options = hyperlink::kDefaultOptions);

    QString GetTarget() const { return m_strTarget; }
    int GetOptions() const { return m_nOptions; }
    bool IsVisited() const { return m_bVisited; }
    QColor GetLinkColour() const;
    // Tests put in an opener that starts no browser.
    void SetOpener(hyperlink::Opener opener) { m_Opener = std::move(opener); }

    // Opens the target; true on success, after which the link shows visited.
    bool Open();

signals:
    // "Can't open link:" and the reason, for the owner to show.
    void openFailed(const QString& message);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void FitToText();
    void RefreshColour();

    QString m_strTarget;
    int m_nOptions;
    bool m_bVisited = false;
    bool m_bOver = false;
    bool m_bFocused = false;
    hyperlink::Opener m_Opener = hyperlink::OpenWithDesktop;
};
