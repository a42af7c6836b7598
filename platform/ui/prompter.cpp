#include "platform/ui/prompter.h"

#include "platform/ui/dialogprompter.h"

namespace {

Prompter *s_installed = nullptr;

// The titles of the buttons that leave everything as it was.
constexpr QStringView kRefusalTitles[] = {u"Cancel", u"Stop"};

} // namespace

int Prompt::escapeButton() const
{
    for (QStringView refusal : kRefusalTitles) {
        const qsizetype index = buttons.indexOf(refusal);
        if (index >= 0)
            return int(index);
    }
    return defaultButton;
}

Prompter::~Prompter() = default;

Prompter &Prompter::current()
{
    if (s_installed)
        return *s_installed;
    static DialogPrompter dialogs;
    return dialogs;
}

Prompter *Prompter::install(Prompter *prompter)
{
    Prompter *previous = s_installed;
    s_installed = prompter;
    return previous;
}
