#pragma once

#include <QString>

#include <functional>

class DataMoverWindowController;
class QMessageBox;
class QWidget;

namespace countssheetcapture {

using Capture = std::function<bool(QWidget *widget, const QString &name)>;

inline const QString countsSheet = QStringLiteral("data-loader-counts-sheet.png");

// Whether the box is one this capture answers itself: the simple upload's confirmation, which a
// driver answering with its default button would stop, and the counts after it, which it must
// stop so that nothing is deleted.
bool isOwnSheet(const QMessageBox *box);

// Starts the loader's simple upload, proceeds past its confirmation without a backup, pictures the
// sheet with the counts of what it would delete and add once the pass's fetch has come back, stops
// there (nothing changes on either side), then calls done. Without a counts sheet (nothing to
// delete) it pictures nothing.
void run(DataMoverWindowController *loader, int settleMs, const Capture &capture,
         const std::function<void()> &done);

} // namespace countssheetcapture
