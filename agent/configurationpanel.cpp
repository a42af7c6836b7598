/*
 * Builds the agent's configuration window and the table model behind its group list.
 * AutoABGroupsModel stores no rows of its own: every call reads the delegate's group list again,
 * and a tick is written straight back through the delegate. ConfigurationPanel offers radio
 * buttons for the push mode, a case-insensitively sorted group table and check boxes tied to
 * preference keys; each user change is written immediately. reload() pulls current values back
 * into the widgets with their signals blocked, so showing a value never writes it again. Closing
 * the window only emits closeRequested, which leaves the decision to whoever listens.
 */
#include "agent/configurationpanel.h"

#include "agent/agentkeys.h"
#include "agent/statusappdelegate.h"
#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "platform/defaults/userdefaults.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

// The delegate supplies every row; the model only keeps the pointer to it.
AutoABGroupsModel::AutoABGroupsModel(StatusAppDelegate *delegate, QObject *parent)
    : QAbstractTableModel(parent)
    , m_delegate(delegate)
{}

void AutoABGroupsModel::reload()
{
    // The reset is empty because nothing is cached here: it only makes attached views ask for rows
    // and data again.
    beginResetModel();
    endResetModel();
}

int AutoABGroupsModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_delegate->autoABGroups().size());
}

int AutoABGroupsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AutoABGroupsModel::data(const QModelIndex &index, int role) const
{
    // The delegate's list is copied on each call, and the row check covers a list that has become
    // shorter than the view expects.
    const QList<AutoABGroup> rows = m_delegate->autoABGroups();
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    const AutoABGroup &row = rows[index.row()];
    // Each column answers only its own role; any other role falls through to an empty QVariant.
    switch (index.column()) {
    case Synch:
        if (role == Qt::CheckStateRole)
            return row.doSynch ? Qt::Checked : Qt::Unchecked;
        break;
    case Icon:
        if (role == Qt::DecorationRole)
            return QPixmap::fromImage(row.image);
        break;
    case Name:
        if (role == Qt::DisplayRole)
            return row.groupName;
        break;
    }
    return {};
}

bool AutoABGroupsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != Synch || role != Qt::CheckStateRole)
        return false;
    // The proxy has already mapped the view's sorted row back to this model, so index.row() is the
    // position in the delegate's list. Only Qt::Checked counts as on; a partial state counts as
    // off.
    m_delegate->setGroupSynch(index.row(), value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags AutoABGroupsModel::flags(const QModelIndex &index) const
{
    // Only the tick column gets a checkbox; the icon and name cells keep the default flags.
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == Synch)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant AutoABGroupsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Only the Name column has a header title; the tick and icon columns stay blank.
    return section == Name ? tr("Group") : QVariant();
}

ConfigurationPanel::ConfigurationPanel(StatusAppDelegate *delegate)
    : QWidget(nullptr, Qt::Tool)
    , m_delegate(delegate)
    , m_model(new AutoABGroupsModel(delegate, this))
{
    setWindowTitle(tr("Agent Tolvane Configuration"));
    // Without this, closing the panel while it is the last visible window could end the
    // application.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *layout = new QVBoxLayout(this);

    auto *modeBox = new QGroupBox(tr("Push address book changes to Google"), this);
    auto *modeLayout = new QVBoxLayout(modeBox);
    m_modes = new QButtonGroup(this);
    // Buttons get ids 0, 1 and 2 in the order listed, and that id is passed to pushmode::choose:
    // "No push" is 0 and "Monitored groups only" is 2.
    int mode = 0;
    for (const QString &title : {tr("No push"), tr("Every change"), tr("Monitored groups only")}) {
        auto *button = new QRadioButton(title, modeBox);
        m_modes->addButton(button, mode++);
        modeLayout->addWidget(button);
    }
    // idClicked fires only on user clicks, so setChecked in reload() does not choose the mode
    // again.
    connect(m_modes, &QButtonGroup::idClicked, this, [](int id) { pushmode::choose(id); });
    layout->addWidget(modeBox);

    auto *proxy = new QSortFilterProxyModel(this);
    proxy->setSourceModel(m_model);
    proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_table = new QTableView(this);
    m_table->setModel(proxy);
    m_table->setSortingEnabled(true);
    // Starts sorted by group name, ascending; the user can sort by another column afterwards.
    m_table->sortByColumn(AutoABGroupsModel::Name, Qt::AscendingOrder);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(AutoABGroupsModel::Synch, 28);
    m_table->setColumnWidth(AutoABGroupsModel::Icon, 40);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setMinimumHeight(160);
    layout->addWidget(m_table, 1);

    // Kept in the push's one record, beside the mode: the main program's push pane shows and sets
    // the same option.
    m_onlyTicked = new QCheckBox(tr("Only the ticked groups"), this);
    // toggled also fires on programmatic changes, so reload() blocks this box's signals while it
    // sets it.
    connect(m_onlyTicked, &QCheckBox::toggled, this,
            [](bool on) { pushmode::setOnlyTickedGroups(on); });
    layout->addWidget(m_onlyTicked);
    layout->addWidget(
        addOption(tr("Include new groups"), agentkeys::autoABSelectedGroupsIncludeNewGroups));
    // This option's key is written as a literal here, unlike the others, which come from the key
    // headers.
    layout->addWidget(addOption(tr("Include nested groups"),
                                QStringLiteral("autoABSelectedGroupsIncludeNestedGroups")));
    layout->addWidget(addOption(tr("Include contacts without a group"),
                                pushkeys::autoABUsesContactsWithoutGroups));
    layout->addWidget(
        addOption(tr("Keep Google group memberships strict"), pushkeys::autoABStrict));
    layout->addWidget(addOption(tr("Check for Internet access every 5 seconds"),
                                agentkeys::tolvaneAgentDoesPoll));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button leads to the same closeRequested as the window's own close.
    connect(buttons, &QDialogButtonBox::rejected, this, &ConfigurationPanel::closeRequested);
    layout->addWidget(buttons);
    resize(380, 480);
}

QCheckBox *ConfigurationPanel::addOption(const QString &title, const QString &key)
{
    auto *box = new QCheckBox(title, this);
    // The key is captured by value, so each box keeps writing to its own preference.
    connect(box, &QCheckBox::toggled, this,
            [key](bool on) { UserDefaults::standard().setBool(on, key); });
    // The pair is kept so that reload() can set every option box from its key.
    m_options << qMakePair(box, key);
    return box;
}

void ConfigurationPanel::reload()
{
    UserDefaults &defaults = UserDefaults::standard();
    // button() returns null for an id with no matching button, and the current checked button then
    // stays as it is.
    if (QAbstractButton *mode = m_modes->button(pushmode::current()))
        mode->setChecked(true);
    {
        const QSignalBlocker blocker(m_onlyTicked);
        m_onlyTicked->setChecked(pushmode::onlyTickedGroups());
    }
    for (const auto &[box, key] : std::as_const(m_options)) {
        // Blocked so that loading a value does not write it straight back to the preferences.
        const QSignalBlocker blocker(box);
        box->setChecked(defaults.boolForKey(key));
    }
    m_model->reload();
}

void ConfigurationPanel::closeEvent(QCloseEvent *event)
{
    // The window stays open here; the receiver of closeRequested decides whether to hide it.
    event->ignore();
    emit closeRequested();
}
