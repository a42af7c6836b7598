#pragma once

#include "platform/ui/prompter.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// A prompter that answers from a script, for tests. While it lives it is the current prompter.
// Each prompt takes the next scripted answer; with none left it answers the default button, as
// Return would. An answer for a button the prompt does not show fails the test.
class ScriptedPrompter : public Prompter
{
public:
    struct Shown
    {
        Prompt prompt;
        bool asSheet = false;
        QWidget *window = nullptr;
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    void answer(int response) { m_answers.enqueue(response); }
    // Runs as each prompt is shown, before it is answered: what another program does while the
    // user reads the question.
    void whileShown(std::function<void(const Prompt &)> step) { m_whileShown = std::move(step); }
    const QList<Shown> &shown() const { return m_shown; }
    // The messages of the prompts shown, in order.
    QStringList messages() const;

    int runModal(const Prompt &prompt) override;
    void beginSheet(const Prompt &prompt, QWidget *window,
                    std::function<void(int)> completion) override;

private:
    int nextAnswer(const Prompt &prompt);

    QQueue<int> m_answers;
    QList<Shown> m_shown;
    Prompter *m_previous = nullptr;
    std::function<void(const Prompt &)> m_whileShown;
};
