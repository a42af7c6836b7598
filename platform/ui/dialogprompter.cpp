#include "platform/ui/dialogprompter.h"

#include "platform/scripting/busapplication.h"

#include <QCoreApplication>
#include <QList>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon iconOf(Prompt::Style style)
{
    switch (style) {
    case Prompt::Style::Informational:
        return QMessageBox::Information;
    case Prompt::Style::Warning:
        return QMessageBox::Warning;
    case Prompt::Style::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::Warning;
}

// Buttons keep the order they were given in (every one has the same role); Escape and the close
// box press the prompt's escape button, so a box with several buttons can be left as a user
// expects without changing anything.
QList<QAbstractButton *> fill(QMessageBox &box, const Prompt &prompt)
{
    box.setText(prompt.message);
    if (!prompt.informativeText.isNull())
        box.setInformativeText(prompt.informativeText);
    box.setIcon(iconOf(prompt.style));
    QList<QAbstractButton *> buttons;
    for (const QString &title : prompt.buttons)
        buttons.append(box.addButton(title, QMessageBox::ActionRole));
    if (!buttons.isEmpty()) {
        box.setDefaultButton(
            qobject_cast<QPushButton *>(buttons.value(prompt.defaultButton, buttons.first())));
        box.setEscapeButton(buttons.value(prompt.escapeButton(), buttons.first()));
    }
    return buttons;
}

// A box closed by its close box finishes before it notes the escape button as the one clicked.
int response(const QMessageBox &box, const QList<QAbstractButton *> &buttons)
{
    QAbstractButton *chosen = box.clickedButton() ? box.clickedButton() : box.escapeButton();
    const qsizetype index = buttons.indexOf(chosen);
    return kAlertFirstButtonReturn + int(qMax<qsizetype>(index, 0));
}

// A notice asks nothing: a Quit closes it rather than waits for it.
void markIfNotice(QMessageBox &box, const QList<QAbstractButton *> &buttons)
{
    if (buttons.size() > 1)
        return;
    box.winId();
    BusApplication::markAsNotice(box.windowHandle());
}

} // namespace

int DialogPrompter::runModal(const Prompt &prompt)
{
    QMessageBox box;
    const QList<QAbstractButton *> buttons = fill(box, prompt);
    box.setWindowModality(Qt::ApplicationModal);
    markIfNotice(box, buttons);
    box.exec();
    return response(box, buttons);
}

void DialogPrompter::beginSheet(const Prompt &prompt, QWidget *window,
                                std::function<void(int)> completion)
{
    auto *box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    const QList<QAbstractButton *> buttons = fill(*box, prompt);
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, completion] {
        const int answer = response(*box, buttons);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [completion, answer] { completion(answer); },
            Qt::QueuedConnection);
    });
    markIfNotice(*box, buttons);
    box->open();
}
