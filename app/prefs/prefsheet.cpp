/*
 * Holds the preference pages in a window-modal dialog: a stack of pages looked up by tab name, an
 * optional toolbar above it and a Close button below. addPage names and registers a page, showTab
 * switches to it and falls back to a blank page for an unknown tab, and currentTab reports an
 * empty name while the blank page shows. The toolbar's selected item is the object name of its
 * checked action. Closing only emits closeRequested, so whoever receives it decides when the sheet
 * goes.
 */
#include "app/prefs/prefsheet.h"

#include "platform/ui/wheelguard.h"
#include "platform/ui/windowframe.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

PrefSheet::PrefSheet(QWidget *parent)
    : QDialog(parent)
    , m_layout(new QVBoxLayout(this))
    , m_stack(new QStackedWidget(this))
    , m_blank(new QWidget(m_stack))
{
    setObjectName(QStringLiteral("prefSheet"));
    setWindowTitle(tr("Preferences"));
    setWindowModality(Qt::WindowModal);
    m_layout->setContentsMargins(0, 0, 0, 8);
    // A pane outside the table shows nothing.
    m_stack->addWidget(m_blank);
    m_layout->addWidget(m_stack, 1);
    auto *const buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setContentsMargins(12, 0, 12, 0);
    connect(buttons, &QDialogButtonBox::rejected, this, &PrefSheet::reject);
    m_layout->addWidget(buttons);
    resize(620, 500);
    windowframe::keep(*this, QStringLiteral("tolvanePreferences"));
}

void PrefSheet::setToolbar(QToolBar *toolbar)
{
    // The old toolbar is deleted later, not at once, since it may still be handling an event.
    if (m_toolbar)
        m_toolbar->deleteLater();
    m_toolbar = toolbar;
    toolbar->setParent(this);
    // Index 0 puts the toolbar above the stack.
    m_layout->insertWidget(0, toolbar);
}

void PrefSheet::addPage(const QString &tab, QWidget *page)
{
    page->setObjectName(tab);
    // Scrolling a page must change none of its settings on the way.
    wheelguard::guard(page);
    m_stack->addWidget(page);
    m_tabs << tab;
    m_pages.insert(tab, page);
}

bool PrefSheet::showTab(const QString &tab)
{
    QWidget *const page = m_pages.value(tab);
    m_stack->setCurrentWidget(page ? page : m_blank);
    return page != nullptr;
}

QString PrefSheet::currentTab() const
{
    QWidget *const page = m_stack->currentWidget();
    return page == m_blank ? QString() : page->objectName();
}

QString PrefSheet::selectedItemIdentifier() const
{
    if (!m_toolbar)
        return QString();
    for (const QAction *action : m_toolbar->actions()) {
        if (action->isChecked())
            return action->objectName();
    }
    return QString();
}

void PrefSheet::setSelectedItemIdentifier(const QString &identifier)
{
    if (!m_toolbar)
        return;
    for (QAction *action : m_toolbar->actions())
        action->setChecked(action->isCheckable() && action->objectName() == identifier);
}

void PrefSheet::reject()
{
    // Escape and the Close button both end here; the dialog stays open until a receiver closes it.
    emit closeRequested();
}
