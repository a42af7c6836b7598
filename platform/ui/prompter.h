#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The answers of an alert or a sheet, by the buttons shown: the first, second and third.
inline constexpr int kAlertFirstButtonReturn = 1000;
inline constexpr int kAlertSecondButtonReturn = 1001;
inline constexpr int kAlertThirdButtonReturn = 1002;

// What an alert or a sheet shows: a message, an informative text (none when null), one to three
// buttons in order and which of them Return presses. A notice that reports what went as asked is
// Informational; a question or a problem is a Warning; an error that ends the program is Critical.
struct Prompt
{
    enum class Style { Informational, Warning, Critical };

    QString message;
    QString informativeText;
    QStringList buttons;
    Style style = Style::Warning;
    // The index in buttons of the default button. Where one button destroys for good, the safe
    // one is the default, whatever the order.
    int defaultButton = 0;

    // The index of the button that Escape and the window's close box answer: the one titled
    // Cancel or Stop, else the default button, which is the safe one.
    int escapeButton() const;

    bool operator==(const Prompt &) const = default;
};

// Everything the user is asked goes through the current prompter: the programs show Qt dialogs,
// tests answer from a script.
class Prompter
{
public:
    virtual ~Prompter();

    // Runs application-modal and answers kAlertFirstButtonReturn plus the index of the button
    // chosen.
    virtual int runModal(const Prompt &prompt) = 0;

    // Shows the prompt as a sheet on the window and returns at once; the completion gets the
    // answer later on the event loop, never inside this call.
    virtual void beginSheet(const Prompt &prompt, QWidget *window,
                            std::function<void(int)> completion) = 0;

    // The installed prompter, else the Qt dialogs.
    static Prompter &current();
    // Not owned; nullptr puts the Qt dialogs back. Returns the one installed before.
    static Prompter *install(Prompter *prompter);
};
